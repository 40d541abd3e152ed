/*
 * Exercises how crowd bodies change teams: by touch, by direct request, by force, and by being cut
 * off. The scenes register leaders first, because a team exists only once it has one, then add
 * members and step the engine at 30 frames per second so that delays can be counted in frames.
 * Joins run over time, so the tests look at IsJoining right after a request and at GetTeamID and
 * the registry's sizes once frames have run. The later tests cover collider size, steering towards
 * the leader, the home screen and the join effects.
 */
#include "CrowdTestScene.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/match/GameManager.h"
#include "game/match/TimerManager.h"

using namespace game;
using game::test::CrowdScene;

namespace {

constexpr int kFramesPerSecond = 30;

class CrowdMemberTest : public CrowdScene {
protected:
    // Two teams far apart; their members stand kinematic, so nothing touches until a test makes it.
    void TwoTeams(int sizeOne, int sizeTwo)
    {
        // Leaders get the next free team number, so the order of these two calls makes the first
        // team 1 and the second team 2.
        Leader({0, 0});
        Leader({0, 200});
        // Fill runs a frame itself, so its forced joins are complete when it returns; a size of 0
        // gives an empty list.
        ones = Fill(1, sizeOne);
        twos = Fill(2, sizeTwo);
    }

    /// Puts a dynamic attacker onto a kinematic target so that the next step reports their contact.
    void Touch(MinionBase& attacker, MinionBase& target)
    {
        Rb(attacker).SetKinematic(false);
        const engine::Vec2 at = engine::ToPlane(target.transform().position());
        // An offset of 0.3 is below 0.5, the smallest radius a body of scale 1 gets, so the two
        // circles overlap without sharing a centre.
        attacker.transform().SetPosition(engine::ToWorld(at + engine::Vec2{0.3f, 0}));
    }

    // Takes the same path as the scene's Member helper but for a body that already exists. The
    // team changes only when a frame runs, so callers follow it with Run(1).
    void ForcedJoin(MinionBase& m, int team) { m.EnrollInTeam(team, 0, -1, "", true, 1, false, false); }

    std::vector<MinionBase*> ones, twos;
};

} // namespace

TEST_F(CrowdMemberTest, EqualTeamsTakeNothingALargerOneTakesAfterTheEnemyDelay)
{
    for (int sizeTwo : {10, 11}) {
        SCOPED_TRACE(sizeTwo);
        // The framework sets up once per test, so the scene is rebuilt by hand here; otherwise the
        // second size would start with the teams of the first.
        TearDown();
        SetUp();
        TwoTeams(10, sizeTwo);
        Run(kFramesPerSecond + 2); // everybody's summoning sickness is over
        MinionBase& attacker = *twos[0];
        MinionBase& target = *ones[0];
        Touch(attacker, target);
        Run(2);
        if (sizeTwo == 10) {
            EXPECT_FALSE(target.IsJoining());
            // Two more seconds give a join that started late the time to show itself.
            Run(2 * kFramesPerSecond);
            EXPECT_EQ(target.GetTeamID(), 1);
            EXPECT_EQ(registry->GetTeamSize(1), 10);
            continue;
        }
        EXPECT_TRUE(target.IsJoining());
        EXPECT_FALSE(attacker.IsJoining()) << "only the larger side acts";
        // The delay is bracketed: 2 + 25 = 27 frames after the touch the target is still in team
        // 1, and at 32 frames it has changed sides, which puts the delay at about one second.
        Run(kFramesPerSecond - 5);
        EXPECT_EQ(target.GetTeamID(), 1) << "still waiting out the enemy conversion delay";
        Run(5);
        EXPECT_EQ(target.GetTeamID(), 2);
        EXPECT_EQ(registry->GetTeamSize(1), 9);
        // The one body moved is counted on both sides: 10 - 1 = 9 and 11 + 1 = 12.
        EXPECT_EQ(registry->GetTeamSize(2), 12);
    }
}

TEST_F(CrowdMemberTest, SummoningSicknessStopsTakingButNotBeingTaken)
{
    TwoTeams(3, 5);
    Run(kFramesPerSecond + 2);
    // A fresh member of the larger team cannot take...
    MinionBase& fresh = Pedestrian({-100, -100});
    ForcedJoin(fresh, 2);
    Run(1);
    ASSERT_EQ(fresh.GetTeamID(), 2);
    // Team 2 now outnumbers team 1 by 6 to 3, so its size would allow the taking; only the
    // attacker's age of one frame stands against it.
    Touch(fresh, *ones[0]);
    Run(3);
    EXPECT_FALSE(ones[0]->IsJoining());
    // ...but a fresh member of the smaller team is taken by a settled one.
    MinionBase& freshOne = Pedestrian({-200, -200});
    ForcedJoin(freshOne, 1);
    Run(1);
    ASSERT_EQ(freshOne.GetTeamID(), 1);
    // The attacker has been in its team for over a second, while the target joined one frame ago.
    // The sizes are 6 against 4, so the larger side is still the one acting.
    Touch(*twos[1], freshOne);
    Run(3);
    EXPECT_TRUE(freshOne.IsJoining());
}

TEST_F(CrowdMemberTest, ABiggerBodyNeedsDistinctTouchersWorthItsValue)
{
    TwoTeams(0, 6);
    // Team 1 was filled with nobody, so this single body of value 3 is its whole size.
    MinionBase& big = Member(1, {-50, 0}, 3);
    ASSERT_EQ(registry->GetTeamSize(1), 3);
    const float delay = constants->EnnemyConversionDelay;
    for (int i = 0; i < 3; ++i)
        big.TryEnrollInTeam(*twos[0], 2, delay, 1, "+3", false, 1, false);
    EXPECT_FALSE(big.IsJoining()) << "the same toucher counts once";
    big.TryEnrollInTeam(*twos[1], 2, delay, 1, "+3", false, 1, false);
    EXPECT_FALSE(big.IsJoining());
    // Two different touchers worth 1 each make 2, one short of the body's value of 3.
    EXPECT_EQ(big.HitsByTeam().at(2).CurrentTotalCount, 2);
    // Touches of another team are counted apart.
    Leader({0, 400});
    MinionBase& third = Member(3, {900, 900});
    // If touches were pooled over teams, this one would be the third and start the join.
    big.TryEnrollInTeam(third, 3, delay, 1, "+3", false, 1, false);
    EXPECT_FALSE(big.IsJoining());
    // The third distinct toucher of team 2 brings its count to 3, which equals the body's value.
    big.TryEnrollInTeam(*twos[2], 2, delay, 1, "+3", false, 1, false);
    EXPECT_TRUE(big.IsJoining());
    EXPECT_TRUE(big.HitsByTeam().empty()) << "a started join clears the records";
    Run(kFramesPerSecond + 1);
    EXPECT_EQ(big.GetTeamID(), 2);
    EXPECT_EQ(registry->GetTeamSize(1), 0);
    // The body brings its whole value along: 6 + 3 = 9.
    EXPECT_EQ(registry->GetTeamSize(2), 9);
}

TEST_F(CrowdMemberTest, JoinsAreRefusedWhileOneRunsOrTheClockIsPausedOrTheKatamariRolls)
{
    MinionLeader& player = Leader({0, 0});
    Leader({0, 200});
    // Two teams reach for the same neutral: the first routine wins, the second request is refused.
    MinionBase& neutral = Pedestrian({50, 50});
    // Both requests come before any frame runs. The second has the shorter delay and would finish
    // first, so ending in team 2 shows that order of request decides. The 30 frames that follow
    // outlast both delays.
    neutral.EnrollInTeam(2, 0.5f, -1, "+1", false, 1, false, true);
    neutral.EnrollInTeam(1, 0.1f, -1, "+1", false, 1, false, true);
    Run(kFramesPerSecond);
    EXPECT_EQ(neutral.GetTeamID(), 2);

    // A paused clock refuses every join but a dying leader's.
    auto& timer = scene->CreateGameObject("Timer").AddComponent<TimerManager>();
    timer.PauseGame();
    MinionBase& waiting = Pedestrian({60, 60});
    waiting.EnrollInTeam(1, 0, -1, "+1", false, 1, false, true);
    EXPECT_FALSE(waiting.IsJoining());
    // The seventh argument marks the join as a dying leader's; it is what lets this request
    // through where the one above was refused.
    waiting.EnrollInTeam(1, 0, -1, "", false, 1.7f, true, true);
    EXPECT_TRUE(waiting.IsJoining());
    timer.ResumeGame();
    Run(1);
    EXPECT_EQ(waiting.GetTeamID(), 1);

    // A body that came from the player's team cannot start a join while the katamari rolls.
    MinionBase& deserter = Member(1, {70, 70});
    // Moves the body at once, without a join routine. The third argument is the team it came from,
    // which is what the katamari rule looks at.
    registry->AddMinion(deserter, 2, 1);
    ASSERT_EQ(deserter.GetPreviousTeamID(), 1);
    player.KatamariMode = true;
    deserter.EnrollInTeam(1, 0, 2, "+1", false, 1, false, true);
    EXPECT_FALSE(deserter.IsJoining());
    player.KatamariMode = false;
    // The request is the same as the refused one; only KatamariMode has changed.
    deserter.EnrollInTeam(1, 0, 2, "+1", false, 1, false, true);
    EXPECT_TRUE(deserter.IsJoining());
}

TEST_F(CrowdMemberTest, NothingJoinsADeadLeaderFromTheNeutrals)
{
    Leader({0, 0});
    MinionLeader& dead = Leader({0, 200});
    dead.IsDead = true;
    MinionBase& neutral = Pedestrian({50, 50});
    // The request is forced and has no delay, so nothing but the dead leader keeps the body
    // neutral.
    neutral.EnrollInTeam(2, 0, -1, "", true, 1, false, false);
    Run(2);
    EXPECT_EQ(neutral.GetTeamID(), 0);
    EXPECT_EQ(registry->GetTeamSize(2), 0);
}

TEST_F(CrowdMemberTest, ANeutralTouchedByATeamBodyJoinsAfterTheNeutralDelay)
{
    Leader({0, 0});
    Leader({0, 200});
    Fill(2, 2);
    Run(kFramesPerSecond + 2);
    MinionBase& neutral = Pedestrian({-40, -40});
    ASSERT_TRUE(neutral.references.circleCollider->isTrigger());
    MinionBase& member = *registry->GetMinionsDatas(2)[0].minion.Get();
    Touch(member, neutral);
    Run(1);
    ASSERT_TRUE(neutral.IsJoining());
    // The cast drops any fraction of a frame, and the extra frame makes up for it.
    Run(static_cast<int>(constants->NeutralConversionDelay * kFramesPerSecond) + 1);
    EXPECT_EQ(neutral.GetTeamID(), 2);
    EXPECT_FALSE(neutral.references.circleCollider->isTrigger()) << "team bodies are solid";
    EXPECT_EQ(neutral.gameObject().layer, registry->MinionFollowerLayer);
    EXPECT_FALSE(Rb(neutral).isKinematic()) << "a picked-up neutral follows as a dynamic body";
    const float r = neutral.ColliderRadius();
    EXPECT_GE(r, 0.5f);
    EXPECT_LE(r, 1.0f);

    // Leaving the team has to undo what joining changed: layer, trigger flag and kinematic state
    // all return to those of a neutral, and the body walks again.
    neutral.MinionLost();
    EXPECT_EQ(neutral.gameObject().layer, registry->MinionNeutralLayer);
    EXPECT_TRUE(neutral.references.circleCollider->isTrigger());
    EXPECT_TRUE(Rb(neutral).isKinematic());
    EXPECT_EQ(neutral.RunningState(), MinionBase::WalkState);
}

// A member cut off from its crowd turns neutral, but not one rolled into the player's katamari: it travels
// hidden and without collider through buildings, and let go it would be a neutral nothing can touch.
TEST_F(CrowdMemberTest, KatamariMembersAreNeverCutOff)
{
    MinionLeader& player = Leader({0, 0});
    Leader({0, 200});
    MinionBase& member = Member(1, {3, 0});
    MinionBase& other = Member(2, {3, 200});
    player.KatamariMode = true;
    // The same call is made on both members, but only team 1's leader has KatamariMode on. For
    // that team the flag itself stays false, so no mark is left over when the mode ends.
    member.SetVictim(true);
    other.SetVictim(true);
    EXPECT_EQ(member.GetTeamID(), 1);
    EXPECT_FALSE(member.IsVictim);
    EXPECT_EQ(other.GetTeamID(), 0) << "other teams' members still are";
    player.KatamariMode = false;
    member.SetVictim(true);
    EXPECT_EQ(member.GetTeamID(), 0);
}

TEST_F(CrowdMemberTest, BiggerBodiesGrowTheirColliderByAFractionOfTheirScale)
{
    MinionBase& m = Pedestrian({0, 0});
    // Scale 3, value 5, and half of the scale applied to the collider.
    m.SetBigger(3, 5, 0.5f);
    EXPECT_EQ(m.Value, 5);
    EXPECT_FLOAT_EQ(m.transform().localScale().x, 3);
    // The radius is local: (1/3) * (2 * 0.5 + 1) = 2/3, which the scale of 3 turns into 2 in the
    // world, where full growth would give 3.
    EXPECT_FLOAT_EQ(m.ColliderRadius(), (1.0f / 3) * (2 * 0.5f + 1));
    // Each update draws a new random factor, so several draws are checked against its range of 0.5
    // to 1.
    for (int i = 0; i < 20; ++i) {
        m.UpdateColliderRadius();
        const float r = m.ColliderRadius() * 3 / (0.5f * 2 + 1); // back to the random factor
        EXPECT_GE(r, 0.5f - 1e-5f);
        EXPECT_LE(r, 1.0f + 1e-5f);
    }
}

TEST_F(CrowdMemberTest, MembersRunToTheirLeaderUnlessAheadAndClose)
{
    MinionLeader& leader = Leader({0, 0});
    Leader({0, 500});
    leader.PositionCached = {0, 0};
    constants->ModuloMoveSpread = 1;
    // Team 2 runs (the player's team idles without a match): use team 2's leader for the test.
    MinionLeader& two = *registry->GetLeader(2);
    two.PositionCached = {0, 500};
    MinionBase& far = Member(2, {0, 450});
    MinionBase& ahead = Member(2, {0, 505}); // the leader faces +y (world +z): 5 units ahead of it
    Rb(far).SetKinematic(false);
    Rb(ahead).SetKinematic(false);
    Run(2);
    // The leader is 50 units away along +y, so the whole speed lies on that axis.
    EXPECT_NEAR(Rb(far).velocity().y, constants->BaseSpeed, 1e-3f);
    EXPECT_NEAR(Rb(ahead).velocity().SqrMagnitude(), 0, 1e-6f);
    // Team 1 has no members here, so the two positions under index 1 are team 2's: this list
    // counts teams from zero, unlike GetTeamSize.
    EXPECT_EQ(registry->GetMinionsPosition(1).size(), 2u);
}

TEST_F(CrowdMemberTest, OnTheHomeScreenOnlyForcedJoinsHappenAndTheCrowdStandsStill)
{
    auto& match = scene->CreateGameObject("GameManager").AddComponent<GameManager>();
    ASSERT_TRUE(match.IsOnHome());
    Leader({0, 0});
    Leader({0, 200});
    MinionBase& neutral = Pedestrian({50, 50});
    // Not forced, so it is refused; Member below uses a forced join and gets through.
    neutral.EnrollInTeam(1, 0, -1, "+1", false, 1, false, true);
    EXPECT_FALSE(neutral.IsJoining());
    MinionBase& granted = Member(1, {60, 60});
    EXPECT_EQ(granted.GetTeamID(), 1);
    EXPECT_EQ(granted.RunningState(), MinionBase::IdleState) << "the player's crowd idles at home";

    MinionBase& runner = Member(2, {0, 100});
    Rb(runner).SetKinematic(false);
    ASSERT_TRUE(runner.IsRunning());
    // An unchanged counter shows that steering is skipped altogether at home, even though the
    // runner is dynamic and in its running state.
    const int steeredFrames = registry->FrameCounter();
    Run(3);
    EXPECT_EQ(registry->FrameCounter(), steeredFrames);
    EXPECT_EQ(Rb(runner).velocity().SqrMagnitude(), 0);
}

TEST_F(CrowdMemberTest, AJoinBurstsFromThePlayersPoolAndTheEffectReturnsAfterTwoSeconds)
{
    Leader({0, 0});
    EnrollFXPool& pools = *EnrollFXPool::Instance();
    // Pooled effects stay in the pool's list while unused, so only the active ones count as
    // showing.
    auto active = [](engine::ObjectPool* pool) {
        int n = 0;
        for (engine::GameObject* go : pool->Objects())
            n += go->activeSelf() ? 1 : 0;
        return n;
    };
    MinionBase& neutral = Pedestrian({30, 30});
    neutral.EnrollInTeam(1, 0, -1, "+1", false, 1, false, true);
    Run(1);
    ASSERT_EQ(neutral.GetTeamID(), 1);
    EXPECT_EQ(active(pools.PlayerPool()), 1);
    EXPECT_EQ(active(pools.GeneralPool()), 0);
    engine::GameObject* fx = nullptr;
    for (engine::GameObject* go : pools.PlayerPool()->Objects())
        if (go->activeSelf())
            fx = go;
    ASSERT_NE(fx, nullptr);
    // The effect hangs on the body so that it moves along with it.
    EXPECT_EQ(fx->transform().parent(), &neutral.transform());

    // A forced join (spawning) shows no burst.
    Member(1, {40, 40});
    EXPECT_EQ(active(pools.PlayerPool()), 1);

    Run(2 * kFramesPerSecond);
    EXPECT_EQ(active(pools.PlayerPool()), 0);
    // Once finished it must leave the body and wait under the pools' own node, even though it came
    // from the player's pool.
    EXPECT_EQ(fx->transform().parent(), &pools.GeneralNode());
}
