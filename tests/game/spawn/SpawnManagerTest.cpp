#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/Rigidbody2D.h"
#include "game/crowd/Player.h"
#include "tests/game/spawn/SpawnTestScene.h"

namespace game::test {
namespace {

std::vector<MapSpawner> Ring(int count, int direction = 0)
{
    std::vector<MapSpawner> out;
    for (int i = 0; i < count; ++i) {
        const float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(count);
        out.push_back({{60 * std::cos(a), 60 * std::sin(a)}, direction});
    }
    return out;
}

float Heading(const engine::Transform& node) { return Player::HeadingOf(node); }

} // namespace

using Spawning = SpawnScene;

// A grant of 10 builds a 5 x 5 grid at 1.5 spacing around the leader, leaves out the four points within
// squared distance 1.5 of it, and fills the 10 nearest of the rest (grid order between equal distances).
TEST_F(Spawning, GrantFillsTheNearestPointsOfItsGrid)
{
    const auto candidates = SpawnManager::GrantCandidates({10, 0, 20}, 10);
    ASSERT_EQ(candidates.size(), 21u);
    for (size_t i = 1; i < candidates.size(); ++i)
        EXPECT_LE((candidates[i - 1] - engine::Vec3{10, 0, 20}).SqrMagnitude(),
                  (candidates[i] - engine::Vec3{10, 0, 20}).SqrMagnitude());

    BuildMap({{{10, 20}, 0}}, {{0, 0}}, {});
    spawner->SetNeutralCounts(0, 0);
    Initialise();
    ASSERT_EQ(registry->GetNbTeam(), 1);
    ASSERT_EQ(registry->GetTeamSize(1), 0) << "a fresh install starts without members";

    MinionLeader* leader = registry->GetLeader(1);
    spawner->SpawnAdditionalMinionsForTeam(10, 1, leader->transform(), false, false, 0);
    Run(3);
    ASSERT_EQ(registry->GetTeamSize(1), 10);

    std::set<std::pair<float, float>> expected;
    for (float dx : {-2.25f, 2.25f})
        for (float dz : {-0.75f, 0.75f}) {
            expected.insert({dx, dz});
            expected.insert({dz, dx});
        }
    expected.insert({-2.25f, -2.25f}); // first two of the four diagonal points, in grid order
    expected.insert({-2.25f, 2.25f});
    std::set<std::pair<float, float>> placed;
    for (MinionBase* m : Members(1)) {
        const engine::Vec3 p = m->transform().position();
        placed.insert({std::round((p.x - 10) * 100) / 100, std::round((p.z - 20) * 100) / 100});
        EXPECT_EQ(&m->transform().parent()->gameObject(), spawner->References().mapInfo->MinionContent)
            << "settled members move under the crowd parent";
        EXPECT_TRUE(m->references.rigidbody->isKinematic());
        EXPECT_FLOAT_EQ(m->references.rigidbody->drag(), 14);
    }
    EXPECT_EQ(placed, expected);
}

// A large grant (the adaptive level's extra members) to a leader that starts in a corner of the map beside a
// building: no member is placed in the walls or the building, and there are still places for all of them.
TEST_F(Spawning, AGrantNearTheMapsEdgeStaysOnOpenGround)
{
    MapData map;
    map.size = {250, 250};
    MapBox building;
    building.center = {-114, 114};
    building.size = {6, 6};
    map.buildings.push_back(building);
    const engine::Vec3 leader{-120, 0, 121};
    const auto free = SpawnManager::GrantCandidates(leader, 40);
    const auto kept = SpawnManager::GrantCandidates(leader, 40, &map);
    auto blocked = [&](const engine::Vec3& p) {
        const engine::Vec2 q = engine::ToPlane(p);
        return !map.Contains(q, 1.0f - 1e-4f) || map.InsideBuilding(q, 1.0f - 1e-4f);
    };
    EXPECT_TRUE(std::any_of(free.begin(), free.end(), blocked)) << "the plain grid reaches past the edge";
    EXPECT_GE(kept.size(), 40u);
    EXPECT_TRUE(std::none_of(kept.begin(), kept.end(), blocked));
    EXPECT_EQ(SpawnManager::GrantCandidates({10, 0, 20}, 10, &map), SpawnManager::GrantCandidates({10, 0, 20}, 10))
        << "a grid on open ground is the plain one";
}

// nb 10 and additional 3: the last three are offered to the bigger-follower roll with caps 0, 1 and 2; a member
// that grows bigger counts for its weight and so shortens the grant.
TEST_F(Spawning, GrantWithAdditionalMembersOffersTheExtraPart)
{
    BuildMap({{{0, 0}, 0}}, {{0, 0}}, {});
    spawner->SetNeutralCounts(0, 0);
    Initialise();
    std::vector<int> caps;
    spawner->minionOffered.Add([&caps](MinionBase&, int cap) { caps.push_back(cap); });
    spawner->SpawnAdditionalMinionsForTeam(10, 1, registry->GetLeader(1)->transform(), false, false, 3);
    Run(3);
    EXPECT_EQ(registry->GetTeamSize(1), 13);
    EXPECT_EQ(caps, (std::vector<int>{0, 1, 2}));

    // The first extra member grows to weight 3: the grant stops after 11 bodies worth 13.
    caps.clear();
    spawner->minionOffered.Clear();
    spawner->minionOffered.Add([&caps](MinionBase& m, int cap) {
        caps.push_back(cap);
        m.SetBigger(1.45f, 3, 1);
    });
    const int bodiesBefore = static_cast<int>(registry->GetMinionsDatas(1).size());
    spawner->SpawnAdditionalMinionsForTeam(10, 1, registry->GetLeader(1)->transform(), false, false, 3);
    Run(3);
    EXPECT_EQ(caps, (std::vector<int>{0}));
    EXPECT_EQ(static_cast<int>(registry->GetMinionsDatas(1).size()) - bodiesBefore, 11);
    EXPECT_EQ(registry->GetTeamSize(1), 26);
}

// 6 start points give 6 teams; 12 give TeamCount (10) teams on 10 distinct start points picked by the shuffle.
TEST_F(Spawning, TeamCountFollowsTheStartPoints)
{
    struct Case {
        int spawners;
        int teams;
    };
    for (const Case c : {Case{6, 6}, Case{12, 10}}) {
        SCOPED_TRACE(c.spawners);
        TearDown();
        SetUp();
        MapInfo& map = BuildMap(Ring(c.spawners), {{0, 0}}, {});
        spawner->SetNeutralCounts(0, 0);
        Initialise();
        ASSERT_EQ(registry->GetNbTeam(), c.teams);
        ASSERT_EQ(spawner->ShuffledSpawners().size(), map.Spawners.size());
        std::set<const Spawner*> used;
        for (int team = 1; team <= c.teams; ++team) {
            const Spawner* start = spawner->ShuffledSpawners()[static_cast<size_t>(team - 1)].Get();
            used.insert(start);
            const engine::Vec2 at = engine::ToPlane(registry->GetLeader(team)->transform().position());
            EXPECT_LT(engine::Vec2::Distance(at, engine::ToPlane(start->transform().position())), 1e-3f);
            EXPECT_EQ(registry->GetLeader(team)->IsPlayer, team == 1);
            EXPECT_TRUE(registry->GetLeader(team)->Body().references.rigidbody->isKinematic());
            ASSERT_NE(registry->GetLeader(team)->Crown, nullptr);
            EXPECT_FALSE(registry->GetLeader(team)->Crown->activeSelf());
        }
        EXPECT_EQ(static_cast<int>(used.size()), c.teams);
        std::vector<const Spawner*> shuffled;
        for (const auto& start : spawner->ShuffledSpawners())
            shuffled.push_back(start.Get());
        EXPECT_NE(shuffled, std::vector<const Spawner*>(map.Spawners.begin(), map.Spawners.end()));
        EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), map.Spawners.begin()));
        EXPECT_EQ(registry->Player, &registry->GetLeader(1)->gameObject());
    }
}

// The shuffle is seeded: two runs with the same seed put the player on the same start point.
TEST_F(Spawning, ShuffleReplaysWithTheSeed)
{
    std::vector<engine::Vec2> firsts;
    for (int run = 0; run < 2; ++run) {
        TearDown();
        SetUp();
        BuildMap(Ring(12), {{0, 0}}, {});
        spawner->SetNeutralCounts(0, 0);
        Initialise();
        firsts.push_back(engine::ToPlane(spawner->ShuffledSpawners()[0]->transform().position()));
    }
    EXPECT_EQ(firsts[0], firsts[1]);
}

// Direction 2 of the player's start point turns the camera rig to 270 degrees and the leader to 90.
TEST_F(Spawning, StartDirectionTurnsTheCameraRig)
{
    BuildMap(Ring(3, 2), {{0, 0}}, {});
    spawner->SetNeutralCounts(0, 0);
    Initialise();
    EXPECT_FLOAT_EQ(spawner->CamRotation(), 270);
    EXPECT_NEAR(Heading(*camParent), 270, 1e-3f);
    EXPECT_NEAR(Heading(registry->GetLeader(1)->transform()), 90, 1e-3f);
    EXPECT_NEAR(Heading(registry->GetLeader(2)->transform()), 0, 1e-3f) << "opponents start unturned";
}

// First neutrals: placed inside their areas, clear of obstacles and start points; an area covered by an obstacle
// yields none after ten tries each.
TEST_F(Spawning, FirstNeutralsAvoidObstaclesAndStartPoints)
{
    MapInfo& map = BuildMap({{{0, 0}, 0}}, {{0, 0}}, {{{30, 0}, 12}, {{0, 4}, 10}});
    spawner->SetNeutralCounts(40, 40);
    std::vector<engine::Vec2> placed; // where each stood when placed (they wander off afterwards)
    spawner->minionOffered.Add([&placed, &map](MinionBase& m, int cap) {
        EXPECT_EQ(cap, INT_MAX);
        EXPECT_EQ(m.transform().parent(), &map.MinionContent->transform());
        placed.push_back(engine::ToPlane(m.transform().position()));
    });
    Initialise();
    EXPECT_TRUE(map.Map->activeSelf());
    EXPECT_GT(placed.size(), 0u);
    EXPECT_EQ(placed.size(), spawner->AllNeutralsCreated().size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const engine::Vec2 p = placed[i];
        EXPECT_GE(p.Magnitude(), 5) << "no first neutral within 5 units of a start point";
        EXPECT_TRUE(engine::Vec2::Distance(p, {30, 0}) <= 6.001f || engine::Vec2::Distance(p, {0, 4}) <= 5.001f);
        for (size_t j = 0; j < i; ++j) // the "Minion" tag keeps neutrals apart too
            EXPECT_GT(engine::Vec2::Distance(p, placed[j]), 2.0f);
    }

    TearDown();
    SetUp();
    BuildMap({{{0, 0}, 0}}, {{0, 0}}, {{{30, 0}, 12}});
    Obstacle({30, 0}, {20, 20});
    spawner->SetNeutralCounts(10, 10);
    Initialise();
    EXPECT_EQ(ActiveNeutrals(), 0);
    EXPECT_TRUE(spawner->AllNeutralsCreated().empty());
}

// With the defaults the reserve holds 1400 neutrals released every 75/1400 s: at 30 frames per second one
// every second frame (1350 in a 90 s match, so it outlasts the match). populationScale scales both counts.
TEST_F(Spawning, ReserveIsReleasedAtItsPace)
{
    BuildMap({{{0, 0}, 0}}, {{20, 20}, {-20, 20}, {20, -20}}, {{{30, 30}, 10}});
    engine::GameObject& matchObject = scene->CreateGameObject("GameManager");
    GameManager& match = matchObject.AddComponent<GameManager>();
    Initialise();
    EXPECT_EQ(spawner->ReserveCount(), 1400);
    EXPECT_NEAR(spawner->NewtSpawnTime(), 0.8333333f * 90 / 1400, 1e-6f);

    Run(10);
    EXPECT_EQ(spawner->ReserveCount(), 1400) << "nothing is released before the match runs";

    std::vector<engine::Vec2> released;
    spawner->minionOffered.Add([&released](MinionBase& m, int cap) {
        EXPECT_EQ(cap, INT_MAX);
        EXPECT_TRUE(m.gameObject().activeSelf());
        released.push_back(engine::ToPlane(m.transform().position()));
    });
    match.RealGameStart();
    ASSERT_TRUE(match.GameRunning());
    Run(60);
    EXPECT_EQ(spawner->ReserveCount(), 1400 - 30);
    ASSERT_EQ(released.size(), 30u);
    for (engine::Vec2 p : released) // each one stands on an interest point when it appears
        EXPECT_TRUE(std::any_of(spawner->InterestPoints().begin(), spawner->InterestPoints().end(),
                                [p](engine::Vec2 q) { return engine::Vec2::Distance(p, q) < 1e-3f; }));

    TearDown();
    SetUp();
    BuildMap({{{0, 0}, 0}}, {{20, 20}}, {{{30, 30}, 10}});
    spawner->SetPopulationScale(0.1f);
    Initialise();
    EXPECT_EQ(spawner->ReserveCount(), 140);
    EXPECT_LE(ActiveNeutrals(), 10);
    EXPECT_NEAR(spawner->NewtSpawnTime(), 0.8333333f * 90 / 140, 1e-5f);

    // Four times the population: the pace outruns the frames (one a frame), and past what is built ahead the
    // reserve is built as it is drawn, so the scene never holds more of it than that.
    TearDown();
    SetUp();
    BuildMap({{{0, 0}, 0}}, {{20, 20}, {-20, 20}}, {{{30, 30}, 10}});
    GameManager& crowded = scene->CreateGameObject("GameManager").AddComponent<GameManager>();
    spawner->SetPopulationScale(4);
    Initialise();
    EXPECT_EQ(spawner->ReserveCount(), 5600);
    EXPECT_EQ(spawner->BuiltReserveCount(), SpawnManager::kReserveBuiltAhead);
    const size_t created = spawner->AllNeutralsCreated().size();
    crowded.RealGameStart();
    ASSERT_TRUE(crowded.GameRunning());
    Run(60);
    EXPECT_EQ(spawner->ReserveCount(), 5600 - 60);
    EXPECT_EQ(spawner->BuiltReserveCount(), SpawnManager::kReserveBuiltAhead) << "each one drawn is built again";
    EXPECT_EQ(spawner->AllNeutralsCreated().size(), created + 60);
}

// Get-bigger offers taken before the match add up: a later crowd upgrade tops the crowd up to the upgrade's
// value plus both grants.
TEST_F(Spawning, CrowdUpgradeTopsUpToTheUpgradePlusOffers)
{
    BuildMap({{{0, 0}, 0}}, {{0, 0}}, {});
    spawner->SetNeutralCounts(0, 0);
    Initialise();
    spawner->SpawnPlayerAdditionalFromRV(10);
    spawner->SpawnPlayerAdditionalFromRV(10);
    Run(40); // the animated members appear 0.05 s apart and stop 0.5 s later
    EXPECT_EQ(spawner->ExtraMinions(), 20);
    EXPECT_EQ(registry->GetTeamSize(1), 20);

    BinaryPrefs::SetInt(GameConstants::CrowdIncrement, 4); // crowd value 3 with the default levels
    spawner->UpdateMinionCrowdStartSize();
    Run(3);
    EXPECT_EQ(registry->GetTeamSize(1), 23);
    spawner->UpdateMinionCrowdStartSize();
    Run(3);
    EXPECT_EQ(registry->GetTeamSize(1), 23) << "a crowd at its target gets nothing more";
    for (MinionBase* m : Members(1))
        EXPECT_TRUE(m->references.rigidbody->isKinematic());
}

// On-demand placement takes from the reserve and creates new neutrals once it is empty; the interest point
// cursor steps 25 points at a time.
TEST_F(Spawning, SpawnAtPositionAndInterestPoints)
{
    std::vector<engine::Vec2> points;
    for (int i = 0; i < 30; ++i)
        points.push_back({static_cast<float>(i), 0});
    BuildMap({{{0, -50}, 0}}, points, {});
    spawner->SetNeutralCounts(0, 1);
    int initialised = 0;
    spawner->Initialize.Add([&initialised] { ++initialised; });
    Initialise();
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(spawner->InterestPoints().size(), 30u);
    EXPECT_EQ(spawner->GetRandomPosition(), (engine::Vec2{25, 0}));
    EXPECT_EQ(spawner->GetRandomPosition(), (engine::Vec2{20, 0}));

    MinionBase* first = spawner->SpawnAtPosition({5, 0, 7}, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(spawner->ReserveCount(), 0);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_NEAR(first->transform().position().x, 5, 1e-5f);
    EXPECT_NEAR(first->transform().position().z, 7, 1e-5f);
    MinionBase* second = spawner->SpawnAtPosition({1, 0, 1}, true, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(spawner->AllNeutralsCreated().size(), 2u);
}

} // namespace game::test
