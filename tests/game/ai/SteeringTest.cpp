#include <cmath>
#include <ostream>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/game/ai/AITestScene.h"

namespace game::test {
namespace {

using engine::Vec2;
using engine::Vec3;

void ExpectNear(Vec3 actual, Vec3 expected, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class SteeringTest : public SteeringScene {};

TEST_F(SteeringTest, HeadingAnglesAndTheFacingTheyGiveOnThePlane)
{
    struct Case {
        Vec3 direction;
        float angle;
        Vec2 facing;
    };
    const Case cases[] = {
        {{0, 1, 0}, 0, {0, 1}},   {{-1, 0, 0}, 90, {-1, 0}}, {{0, -3, 0}, 180, {0, -1}},
        {{1, 0, 0}, 270, {1, 0}}, {{0, 0, 0}, 270, {1, 0}}, // a zero heading turns the leader toward 270 degrees
    };
    for (const Case& c : cases) {
        const float angle = IA::HeadingAngle(c.direction);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        const Vec2 facing = engine::ToPlane(IA::HeadingRotation(angle) * Vec3::Forward());
        EXPECT_NEAR(facing.x, c.facing.x, 1e-5f) << c.angle;
        EXPECT_NEAR(facing.y, c.facing.y, 1e-5f) << c.angle;
    }
}

TEST_F(SteeringTest, ReDecidesOnTheFirstFrameTheHeldTimeExceedsTheSwitchTime)
{
    IA& ia = Leader({0, 0});
    Run(1);
    // The same float sum the component accumulates, so that held time and switch time meet exactly (7.5 s).
    const float dt = engine::Time::DeltaTime();
    float switchTime = 0;
    for (int i = 0; i < 225; ++i)
        switchTime += dt;
    ia.SetHeading({0, 1, 0}, switchTime);

    Run(225);
    EXPECT_EQ(ia.DirectionTime(), switchTime) << "equal is not over: the heading is kept";
    EXPECT_EQ(ia.DirectionTimeSwitch(), switchTime);

    Run(1);
    EXPECT_EQ(ia.DirectionTime(), 0.0f);
    EXPECT_GE(ia.DirectionTimeSwitch(), 2.0f); // nobody near: a random heading
    EXPECT_LE(ia.DirectionTimeSwitch(), 6.0f);
}

TEST_F(SteeringTest, NobodyWithinTheWidestRadiusGivesARandomHeading)
{
    Leader({-500, -500}); // the player
    IA& ia = Leader({0, 0});
    Leader({500, 500});
    Body({0, 107});    // a pedestrian just out of reach
    Body({107, 0}, 3); // and a member of another team
    world->SyncTransforms();

    engine::RandomStream expected = engine::Random::Stream();
    ia.SetCurrentDirection();
    const float x = expected.Range(-1.0f, 1.0f);
    const float y = expected.Range(-1.0f, 1.0f);
    const float switchTime = expected.Range(2.0f, 6.0f);
    EXPECT_EQ(ia.CurrentDirection(), Vec3(x, y, 0)) << "drawn per axis, not normalised";
    EXPECT_EQ(ia.DirectionTimeSwitch(), switchTime);
    EXPECT_EQ(ia.DirectionTime(), 0.0f);
}

TEST_F(SteeringTest, FleesALargerCrowdWhenTheDrawIsAtMostTheDefensiveCoefficient)
{
    Leader({-500, -500});
    IA& ia = Leader({0, 0}); // team 2, no members: everyone of a team is at least as large
    Leader({500, 500});
    Body({3, 0});    // a pedestrian to gather
    Body({0, 5}, 3); // a member of team 3, which is larger
    world->SyncTransforms();

    int fled = 0;
    int gathered = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        engine::RandomStream peek = engine::Random::Stream();
        const float r = peek.Value();
        ia.SetCurrentDirection();
        if (r <= 0.65f) {
            // Fleeing team 3 turns it away for the distance + 1 s; its own body is never among the threats.
            ExpectNear(ia.CurrentDirection(), {0, -1, 0}, "flee");
            EXPECT_FLOAT_EQ(ia.DirectionTimeSwitch(), 6.0f) << seed;
            ++fled;
        } else {
            ExpectNear(ia.CurrentDirection(), {1, 0, 0}, "gather");
            EXPECT_FLOAT_EQ(ia.DirectionTimeSwitch(), 4.0f) << seed;
            ++gathered;
        }
    }
    EXPECT_GT(fled, 0);
    EXPECT_GT(gathered, 0);
}

// Wandering pedestrians are on the neutral layer and members on the member layer: the search sees both, and
// the leader's own members count neither as prey nor as a threat, so only the pedestrian is left to gather.
TEST_F(SteeringTest, GathersAWanderingPedestrianAndNeverFleesItsOwnCrowd)
{
    Leader({-500, -500});
    IA& ia = Leader({0, 0}); // team 2
    Leader({500, 500});
    Body({0, 4}, 2);
    Body({-4, 0}, 2);
    Body({3, 0}).gameObject().layer = game::Layers::kMinionTeamNeutral;
    world->SyncTransforms();

    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        ia.SetCurrentDirection();
        ExpectNear(ia.CurrentDirection(), {1, 0, 0}, "gather");
        EXPECT_FLOAT_EQ(ia.DirectionTimeSwitch(), 4.0f) << seed;
    }
    EXPECT_EQ(ia.Decisions().Total(), ia.Decisions().gather);
}

// A smaller crowd is chased when the draw is at most the aggressiveness (0.2), a pedestrian gathered otherwise.
TEST_F(SteeringTest, ChasesASmallerCrowdWhenTheDrawIsAtMostTheAggressiveness)
{
    Leader({-500, -500});
    IA& ia = Leader({0, 0}); // team 2, three members far away
    Leader({500, 500});      // team 3, one member next to team 2's leader
    Grow(2, 3);
    Body({0, 6}, 3);
    Body({3, 0}).gameObject().layer = game::Layers::kMinionTeamNeutral;
    world->SyncTransforms();

    const int before = ia.Decisions().Total();
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        engine::RandomStream peek = engine::Random::Stream();
        const float r = peek.Value();
        ia.SetCurrentDirection();
        if (r <= 0.2f) {
            ExpectNear(ia.CurrentDirection(), {0, 1, 0}, "chase");
            EXPECT_FLOAT_EQ(ia.DirectionTimeSwitch(), 7.0f) << seed;
        } else {
            ExpectNear(ia.CurrentDirection(), {1, 0, 0}, "gather");
        }
    }
    EXPECT_GT(ia.Decisions().chase, 0);
    EXPECT_GT(ia.Decisions().gather, 0);
    EXPECT_EQ(ia.Decisions().Total() - before, 40);
    EXPECT_EQ(ia.Decisions().flee, 0);
}

// The look-ahead from a leader of team 2 (two members) at (20, 0) facing (0, 1), holding the heading (1, 0).
struct Placement {
    int team;     // 0: a pedestrian
    int teamSize; // the size its team ends with
    Vec2 at;
};
struct LookAheadCase {
    const char* name;
    std::vector<Placement> bodies;
    Vec3 direction;
    float switchTime;
};

void PrintTo(const LookAheadCase& c, std::ostream* os) { *os << c.name; }

class LookAheadTest : public SteeringScene, public ::testing::WithParamInterface<LookAheadCase> {};

TEST_P(LookAheadTest, RetargetsOrTurnsBackOnWhatLiesAhead)
{
    const LookAheadCase& c = GetParam();
    Leader({-500, -500});
    IA& ia = Leader({20, 0});
    Leader({500, 500});
    Leader({-500, 500});
    Grow(2, 2);
    for (const Placement& p : c.bodies) {
        Body(p.at, p.team);
        if (p.team > 0)
            Grow(p.team, p.teamSize - registry->GetTeamSize(p.team));
    }
    world->SyncTransforms();

    ia.SetHeading({1, 0, 0}, 50);
    ia.CheckAhead();
    ExpectNear(ia.CurrentDirection(), c.direction, c.name);
    EXPECT_FLOAT_EQ(ia.DirectionTimeSwitch(), c.switchTime);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookAheadTest,
    ::testing::Values(
        LookAheadCase{"a pedestrian ahead is the new target", {{0, 0, {20, 5}}}, {0, 1, 0}, 3},
        LookAheadCase{"a smaller crowd ahead is the new target", {{3, 1, {20, 5}}}, {0, 1, 0}, 3},
        LookAheadCase{"a crowd of the same size is no threat", {{3, 2, {20, 5}}}, {0, 1, 0}, 3},
        LookAheadCase{"a larger crowd ahead turns the leader back", {{3, 3, {20, 5}}}, {-1, 0, 0}, 3},
        LookAheadCase{"two larger crowds turn it back twice", {{3, 3, {20, 4}}, {4, 3, {20, 7}}}, {1, 0, 0}, 3},
        LookAheadCase{"a later hit overrides an earlier one", {{3, 3, {20, 4}}, {0, 0, {20, 7}}}, {0, 1, 0}, 3},
        LookAheadCase{"its own team is ignored", {{2, 3, {20, 5}}}, {1, 0, 0}, 50},
        LookAheadCase{"beyond ten units nothing is seen", {{0, 0, {20, 11}}}, {1, 0, 0}, 50},
        // The segment runs along the facing, not toward the map origin: (10, 0.5) lies on the way from the
        // leader to the point (0, 1) but not ahead of it.
        LookAheadCase{"what lies toward the map's middle is not ahead", {{0, 0, {10, 0.5f}}}, {1, 0, 0}, 50}),
    [](const ::testing::TestParamInfo<LookAheadCase>& param) { return "Case" + std::to_string(param.index); });

TEST_F(SteeringTest, LookAheadKeepsItsTenFramePhaseAcrossTheCounterWrap)
{
    constants->BaseSpeed = 0; // the leader stands still, facing a pedestrian it retargets at every look-ahead
    IA& ia = Leader({0, 0});
    Body({0, 5});
    Run(1);
    ia.SetHeading({0, 1, 0}, 1000);
    ia.transform().SetRotation(engine::Quat::Identity());
    const int phase = ia.CheckAheadFrameId();
    ASSERT_GE(phase, 0);
    ASSERT_LE(phase, 9);

    std::vector<int> lookAheadFrames;
    bool wrapped = false;
    int previousCount = ia.FrameCount();
    for (int frame = 0; frame < 1100; ++frame) {
        Run(1);
        const int count = ia.FrameCount();
        ASSERT_LE(count, 999);
        if (count == 0) {
            EXPECT_EQ(previousCount, 999);
            wrapped = true;
        }
        previousCount = count;
        if (ia.DirectionTime() == 0.0f) {
            lookAheadFrames.push_back(frame);
            EXPECT_EQ(((count + 999) % 1000) % 10, phase);
        }
    }
    EXPECT_TRUE(wrapped);
    ASSERT_GE(lookAheadFrames.size(), 100u);
    for (size_t i = 1; i < lookAheadFrames.size(); ++i)
        ASSERT_EQ(lookAheadFrames[i] - lookAheadFrames[i - 1], 10) << "at frame " << lookAheadFrames[i];
    ExpectNear(ia.CurrentDirection(), {0, 1, 0}, "still aimed at the pedestrian");
}

TEST_F(SteeringTest, PauseFreezesTheLeaderAndResumeCarriesOnInTheSameFrame)
{
    IA& ia = Leader({0, 0});
    Run(1);
    ia.SetHeading({1, 0, 0}, 1000);
    Run(60); // turned fully toward (1, 0)
    const Vec2 before = Rb(ia).velocity();
    EXPECT_NEAR(before.x, 10, 1e-3f);
    EXPECT_NEAR(before.y, 0, 1e-3f);

    timer->PauseGame();
    Run(1);
    EXPECT_TRUE(ia.WasPaused());
    EXPECT_TRUE(Rb(ia).isKinematic());
    EXPECT_EQ(Rb(ia).velocity(), Vec2());
    const Vec2 stoppedAt = Plane(ia);
    const float held = ia.DirectionTime();
    const int frames = ia.FrameCount();
    Run(30);
    EXPECT_EQ(Plane(ia), stoppedAt);
    EXPECT_EQ(ia.DirectionTime(), held);
    EXPECT_EQ(ia.FrameCount(), frames);

    timer->ResumeGame();
    Run(1);
    EXPECT_FALSE(ia.WasPaused());
    EXPECT_FALSE(Rb(ia).isKinematic());
    EXPECT_NEAR(Rb(ia).velocity().x, before.x, 1e-3f);
    EXPECT_NEAR(Rb(ia).velocity().y, before.y, 1e-3f);
    EXPECT_GT(ia.DirectionTime(), held);
    EXPECT_EQ(ia.FrameCount(), frames + 1);
    Run(1);
    EXPECT_GT(Plane(ia).x, stoppedAt.x);
}

} // namespace
} // namespace game::test
