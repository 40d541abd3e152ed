// The katamari ball in the real game scene: the player's crowd rolls up on its surface and turns with the
// leader's run, what it touches joins the player, and at the end the crowd gets its colliders back a batch at a
// time while the solver runs its higher iterations for a while.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "game/boot/Config.h"
#include "game/config/GameLayers.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/features/katamari/KatamariBall.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

std::vector<MinionBase*> PlayerMembers()
{
    std::vector<MinionBase*> members;
    for (const MinionDatas& e : MinionManager::Instance()->GetMinionsDatas(1))
        if (MinionBase* m = e.minion.Get())
            members.push_back(m);
    return members;
}

int CollidersOn(const std::vector<MinionBase*>& members)
{
    return static_cast<int>(std::count_if(members.begin(), members.end(), [](MinionBase* m) {
        const engine::CircleCollider2D* c = m->references.circleCollider.Get();
        return c && c->enabled();
    }));
}

} // namespace

class KatamariBallTest : public MatchFixture {
protected:
    void TearDown() override
    {
        engine::Input::SetSource(nullptr);
        MatchFixture::TearDown();
    }

    void LaunchWithCrowdOf(int members)
    {
        Boot();
        ABTestLoader::Instance()->IncremetalConfig.Katamari = false; // the length is BonusTime (10 s)
        Match().GameStart();
        MinionManager& registry = *MinionManager::Instance();
        // Only the members asked for: the starting crowd leaves, the extra ones come from the spawner.
        for (MinionBase* m : PlayerMembers())
            m->MinionLost();
        SpawnManager::Instance()->SpawnPlayerAdditionalFromRV(members);
        ASSERT_TRUE(engine_->RunUntil([&] { return registry.GetTeamSize(1) >= members; }, 300));
        for (int kill = 0; kill < 3; ++kill)
            Match().IncrementKillCount(1);
        ASSERT_TRUE(Match().IsKatamariActive());
    }

    engine::ScriptedInput input;
};

TEST_F(KatamariBallTest, ScaleFollowsTheCrowd)
{
    struct Case {
        int members;
        float scale;
    };
    for (const Case c : {Case{0, 1}, Case{50, 1}, Case{100, 1}, Case{550, 2}, Case{1000, 3}, Case{4000, 3}})
        EXPECT_FLOAT_EQ(KatamariBall::ScaleForCrowd(c.members), c.scale) << c.members << " members";
}

TEST_F(KatamariBallTest, TheCrowdRollsUpOnTheBallAndComesBackInBatches)
{
    LaunchWithCrowdOf(45);
    KatamariBall& ball = *KatamariBall::Instance();
    MinionLeader& leader = *MinionManager::Instance()->GetLeader(1);
    ASSERT_EQ(ball.transform().parent(), &leader.transform()) << "the ball rides with the player's leader";
    EXPECT_TRUE(ball.Shown());
    ASSERT_NE(ball.references.solidCollider.Get(), nullptr);
    EXPECT_TRUE(ball.references.solidCollider->enabled());
    EXPECT_EQ(ball.references.solidCollider->layer(), Layers::kKatamari);
    EXPECT_EQ(ball.references.triggerCollider->layer(), Layers::kKatamari);
    EXPECT_TRUE(ball.references.triggerCollider->isTrigger());

    engine_->RunFrames(15); // past the 0.3 s show
    EXPECT_NEAR(ball.transform().localScale().x, 1, 1e-3f) << "45 members roll a ball of scale 1";
    const std::vector<MinionBase*> members = PlayerMembers();
    ASSERT_GE(members.size(), 45u);
    EXPECT_EQ(ball.RolledUpCount(), static_cast<int>(members.size()));
    EXPECT_EQ(CollidersOn(members), 0);
    const float radius = ball.Radius();
    EXPECT_NEAR(radius, KatamariBall::kSolidRadius, 1e-3f);
    for (MinionBase* m : members) {
        const float d = (m->GetAvatar().position() - ball.Centre()).Magnitude();
        ASSERT_NEAR(d, radius, 0.05f) << "every member stands on the ball's surface";
    }

    // The ball turns by the distance run over its radius.
    engine::Input::SetSource(&input);
    const engine::Vec2 from = leader.PositionCached;
    const float rolledBefore = ball.RolledDegrees();
    const engine::Vec3 firstBefore = members[0]->GetAvatar().position() - ball.Centre();
    input.SetAxes({0, 1});
    engine_->RunFrames(30);
    input.SetAxes({0, 0});
    engine_->RunFrames(1);
    const float run = (leader.PositionCached - from).Magnitude();
    ASSERT_GT(run, 5) << "the leader ran";
    EXPECT_NEAR(ball.RolledDegrees() - rolledBefore, run / radius * engine::kRad2Deg, 0.15f * run / radius * 57.3f);
    const engine::Vec3 firstAfter = members[0]->GetAvatar().position() - ball.Centre();
    EXPECT_GT((firstAfter - firstBefore).Magnitude(), 0.5f) << "the people on the ball turned with it";
    EXPECT_NEAR(firstAfter.Magnitude(), radius, 0.05f);

    // A pedestrian the ball touches joins the player.
    SpawnManager& spawner = *SpawnManager::Instance();
    MinionBase* neutral =
        spawner.SpawnAtPosition(engine::ToWorld(leader.PositionCached + engine::Vec2{1, 0}), true, true);
    ASSERT_NE(neutral, nullptr);
    ASSERT_EQ(neutral->GetTeamID(), 0);
    ASSERT_TRUE(engine_->RunUntil([&] { return neutral->GetTeamID() == 1; }, 60)) << "touched by the ball, it joins";
    engine_->RunFrames(1);
    EXPECT_NEAR((neutral->GetAvatar().position() - ball.Centre()).Magnitude(), ball.Radius(), 0.05f)
        << "and rolls up with the others";

    // The end: the ball goes, the avatars return to their bodies, the colliders come back 20 per physics step.
    // Without the improvements a body that joined meanwhile kept its collider.
    const int alreadyOn = CollidersOn(PlayerMembers());
    Match().CancelKatamari();
    EXPECT_FALSE(ball.Shown());
    EXPECT_FALSE(ball.references.solidCollider->enabled());
    const std::vector<MinionBase*> all = PlayerMembers();
    for (MinionBase* m : all)
        ASSERT_NEAR((m->GetAvatar().position() - m->transform().position()).Magnitude(), 0, 1e-4f);
    engine::PhysicsWorld2D& world = *engine::PhysicsWorld2D::Current();
    EXPECT_EQ(world.velocityIterations(), 6);
    EXPECT_EQ(world.positionIterations(), 4);
    std::vector<int> restored{CollidersOn(all)};
    while (restored.back() < static_cast<int>(all.size()) && restored.size() < 30) {
        engine_->Step();
        restored.push_back(CollidersOn(all));
    }
    EXPECT_EQ(restored.back(), static_cast<int>(all.size()));
    EXPECT_LE(restored.front() - alreadyOn, 20) << "never all in one go";
    EXPECT_GE(restored.size(), 3u) << "45 colliders take three batches";
    engine_->RunFrames(3 * 30 + 5);
    EXPECT_EQ(world.velocityIterations(), 3) << "the solver is back to its defaults 3 s later";
    EXPECT_EQ(world.positionIterations(), 2);
    engine_->RunFrames(10);
    EXPECT_NEAR(ball.transform().localScale().x, 0, 1e-4f);
}

// However small the crowd, the ball grows out of the leader: from nothing to its size in 0.3 s.
TEST_F(KatamariBallTest, ASmallCrowdsBallGrowsFromNothing)
{
    LaunchWithCrowdOf(50);
    const KatamariBall& ball = *KatamariBall::Instance();
    EXPECT_NEAR(ball.transform().localScale().x, 0, 1e-3f) << "the launch leaves a crowd of 50 at scale 0";
    engine_->RunFrames(1); // a ninth of the way (the ease overshoots past the middle)
    const float growing = ball.transform().localScale().x;
    EXPECT_GT(growing, 0.05f);
    EXPECT_LT(growing, 0.95f) << "under way, not there yet";
    engine_->RunFrames(9); // past 0.3 s
    EXPECT_NEAR(ball.transform().localScale().x, 1, 1e-3f);
}

// The higher solver pair is for the crowd coming back out of the ball: it holds for the 3 s after the ball
// ends, and the ball rolls with the match's own pair.
TEST_F(KatamariBallTest, TheSolverRaisesItsIterationsOnlyForThreeSecondsAfterTheEnd)
{
    LaunchWithCrowdOf(20);
    const engine::PhysicsWorld2D& world = *engine::PhysicsWorld2D::Current();
    auto iterations = [&world] { return std::pair{world.velocityIterations(), world.positionIterations()}; };
    EXPECT_EQ(iterations(), std::pair(3, 2)) << "at launch";
    engine_->RunFrames(30);
    EXPECT_EQ(iterations(), std::pair(3, 2)) << "while the ball rolls";
    Match().CancelKatamari();
    EXPECT_EQ(iterations(), std::pair(6, 4)) << "as the ball ends";
    engine_->RunFrames(85); // 2.83 s
    EXPECT_EQ(iterations(), std::pair(6, 4));
    engine_->RunFrames(10); // 3.17 s
    EXPECT_EQ(iterations(), std::pair(3, 2)) << "3 s after the end";
}

// The crowd tells the match's speed rule whether its leader is in katamari mode: 1.2 times faster while it is.
TEST_F(KatamariBallTest, ThePlayersLeaderRunsFasterWhileTheBallRolls)
{
    LaunchWithCrowdOf(20);
    engine::Input::SetSource(&input);
    input.SetAxes({0, 1});
    engine_->RunFrames(5);
    const MinionLeader& leader = *MinionManager::Instance()->GetLeader(1);
    auto run = [&leader] { return leader.Body().references.rigidbody->velocity().Magnitude(); };
    EXPECT_NEAR(run(), 1.2f * Match().GetPlayerCheatSpeed(false), 0.02f * run());
    Match().CancelKatamari();
    engine_->RunFrames(2);
    EXPECT_NEAR(run(), Match().GetPlayerCheatSpeed(false), 0.02f * run());
}

// Without the katamari improvements an abandoned leader the ball touches dies by its own team's hand, which
// grants nobody anything: no kill, and its body goes back to the pedestrians like a crowd's member.
TEST_F(KatamariBallTest, AnAbandonedLeaderTheBallTakesWithoutTheImprovementsGrantsNothing)
{
    LaunchWithCrowdOf(20);
    ASSERT_FALSE(IsKatamariImprovementsEnabled());
    MinionManager& registry = *MinionManager::Instance();
    MinionLeader& lone = *registry.GetLeader(2);
    for (const MinionDatas& e : std::vector<MinionDatas>(registry.GetMinionsDatas(2)))
        if (MinionBase* m = e.minion.Get())
            m->MinionLost();
    engine_->RunFrames(1);
    ASSERT_EQ(registry.GetTeamSize(2), 0);

    const engine::Vec2 beside = registry.GetLeader(1)->PositionCached + engine::Vec2{1.5f, 0};
    lone.Body().references.rigidbody->SetPosition(beside);
    lone.transform().SetPosition(engine::ToWorld(beside));
    ASSERT_TRUE(engine_->RunUntil([&] { return lone.IsDead; }, 30)) << "the ball takes the abandoned leader";
    engine_->RunFrames(60);
    EXPECT_EQ(lone.KillerId, 2);
    EXPECT_EQ(registry.GetNbKill(2), 0) << "no kill for a team by its own hand";
    EXPECT_EQ(registry.GetNbKill(1), 0);
    const int bodyTeam = lone.Body().GetTeamID();
    EXPECT_TRUE(bodyTeam == 0 || bodyTeam == 1)
        << "a pedestrian again (which the ball may take), not team " << bodyTeam;
    EXPECT_EQ(registry.GetTeamSize(2), 0);
}

TEST_F(KatamariBallTest, TheEndOfTheMatchEndsTheBall)
{
    LaunchWithCrowdOf(10);
    Match().showGameOverScreens.Add([](bool) {}); // stay on the results
    Match().GameOver(false);
    engine_->RunFrames(2);
    EXPECT_FALSE(Match().IsKatamariActive());
    EXPECT_FALSE(KatamariBall::Instance()->Shown());
    EXPECT_EQ(KatamariBall::Instance()->RolledUpCount(), 0);
}
