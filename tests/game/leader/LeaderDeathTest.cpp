#include "LeaderTestScene.h"

#include <algorithm>

#include "game/boot/PersistenceController.h"

namespace game::test {

class LeaderDeathTest : public LeaderScene {};

struct RewardCase {
    bool bountyEnabled;
    int expectedReward;
};

class LeaderRewardTest : public LeaderScene, public ::testing::WithParamInterface<RewardCase> {};

// The player's leader runs into a lone opponent leader: one contact kills it, its body and the reward join the
// player (10, and 20 more when it was the bounty with bounties on).
TEST_P(LeaderRewardTest, LoneLeaderDiesOnContactAndRewardsTheKiller)
{
    const RewardCase c = GetParam();
    loader->BountyConfig.BountyEnabled = c.bountyEnabled;
    MinionLeader& player = Leader({0, 0});
    MinionLeader& lone = Leader({0, 5});
    Fill(1, 3);
    StartMatch();
    bounty->BountyIndex = c.bountyEnabled ? 2 : 0;
    engine::Input::SetSource(&input);
    input.SetAxes({0, 1}); // straight at it

    ASSERT_TRUE(engine->RunUntil([&] { return lone.IsDead; }, 60));
    EXPECT_EQ(lone.KillerId, 1);
    EXPECT_FALSE(player.IsDead);
    EXPECT_EQ(match->KillCount(), 1);
    EXPECT_EQ(registry->GetNbKill(1), 1);
    EXPECT_EQ(match->BountyKill(), c.bountyEnabled);
    Run(3); // the joins wait for the next routine pass
    EXPECT_EQ(registry->GetTeamSize(1), 3 + 1 + c.expectedReward);
    EXPECT_EQ(Body(lone.gameObject()).GetTeamID(), 1);
    EXPECT_FALSE(lone.enabled());
}

INSTANTIATE_TEST_SUITE_P(Bounty, LeaderRewardTest, ::testing::Values(RewardCase{false, 10}, RewardCase{true, 30}));

TEST_F(LeaderDeathTest, AKillByAnOpponentReleasesNobodyAndFeedsThatTeam)
{
    Leader({0, 0});
    MinionLeader& victim = Leader({50, 0});
    Leader({80, 0});
    Fill(3, 4);
    StartMatch();
    victim.Dead(3);
    EXPECT_TRUE(victim.IsDead);
    EXPECT_EQ(match->KillCount(), 0);
    Run(2);
    EXPECT_EQ(registry->GetTeamSize(3), 4 + 1 + 10);
    // Already dead: a second contact changes nothing.
    victim.Dead(1);
    Run(2);
    EXPECT_EQ(victim.KillerId, 3);
    EXPECT_EQ(registry->GetTeamSize(3), 15);
    EXPECT_EQ(match->DeathCount(), 1);
}

TEST_F(LeaderDeathTest, PlayersDeathEndsTheMatchAndItsBodyJoinsTheKiller)
{
    MinionLeader& player = Leader({0, 0});
    MinionLeader& hunter = Leader({0, 5});
    Fill(2, 5);
    StartMatch();
    engine::Input::SetSource(&input);
    input.SetAxes({0, 1});

    ASSERT_TRUE(engine->RunUntil([&] { return player.IsDead; }, 60));
    EXPECT_EQ(player.KillerId, 2);
    EXPECT_FALSE(hunter.IsDead);
    EXPECT_TRUE(match->IsGameOver());
    EXPECT_EQ(resultsShown, 2); // GameOver(true)
    EXPECT_FALSE(player.gameObject().GetComponent<Player>()->enabled());
    Run(3);
    EXPECT_EQ(Body(player.gameObject()).GetTeamID(), 2);
}

// Two lone leaders meet: each body's contact kills the other leader, in whichever order the physics reports
// them. The player's leader dies in the exchange, so the match ends as a death, whatever became of its body.
// Both orders are played: the player running into a standing opponent and an opponent made first.
class LoneLeadersTest : public LeaderScene, public ::testing::WithParamInterface<bool> {};

TEST_P(LoneLeadersTest, ThePlayersDeathEndsTheMatchWhicheverDeathIsHandledFirst)
{
    const bool opponentFirst = GetParam();
    MinionLeader* player = nullptr;
    MinionLeader* opponent = nullptr;
    if (opponentFirst) {
        // The registry numbers teams in order of arrival: the opponent's object is made first, then both
        // are registered with the player as team 1.
        engine::GameObject& other = LeaderTemplate::Create(*scene);
        other.transform().SetPosition(engine::ToWorld({0, 5}));
        player = &Leader({0, 0});
        opponent = other.GetComponent<MinionLeader>();
        registry->AddLeader(*opponent, 2);
        other.GetComponent<Player>()->SetEnabled(false);
    } else {
        player = &Leader({0, 0});
        opponent = &Leader({0, 5});
    }
    StartMatch();
    engine::Input::SetSource(&input);
    input.SetAxes({0, 1});

    ASSERT_TRUE(engine->RunUntil([&] { return player->IsDead || opponent->IsDead; }, 60));
    Run(3);
    ASSERT_TRUE(player->IsDead) << "the contact kills both lone leaders";
    EXPECT_TRUE(opponent->IsDead);
    EXPECT_TRUE(match->IsGameOver());
    EXPECT_EQ(resultsShown, 2); // GameOver(true)
    EXPECT_EQ(match->DeathCount(), 2);
    EXPECT_EQ(PersistenceController::Instance().GamesWon(), 0);
}

INSTANTIATE_TEST_SUITE_P(Order, LoneLeadersTest, ::testing::Bool());

// A match over on time is not ended a second time when the player's abandoned leader is touched afterwards.
TEST_F(LeaderDeathTest, ADeathAfterTimeOutDoesNotEndTheMatchAgain)
{
    MinionLeader& player = Leader({0, 0});
    Leader({50, 0});
    StartMatch();
    match->GameOver(false);
    ASSERT_EQ(resultsShown, 1);
    ASSERT_EQ(PersistenceController::Instance().TotalGamesPlayed(), 1);
    const int place = match->EndPosition();

    player.Dead(2);
    EXPECT_EQ(resultsShown, 1);
    EXPECT_EQ(match->EndPosition(), place);
    EXPECT_EQ(PersistenceController::Instance().TotalGamesPlayed(), 1);
    EXPECT_EQ(PersistenceController::Instance().GamesWon(), 1);
}

struct InterstitialCase {
    bool fsAtKill;
    int remaining; // seconds left of a 90 s match
    bool shown;
};

class KillInterstitialTest : public LeaderScene, public ::testing::WithParamInterface<InterstitialCase> {};

// The "on_kill" interstitial needs the switch, and stays out of the first and the last 15 s of the match.
TEST_P(KillInterstitialTest, OnlyInTheMiddleOfTheMatch)
{
    const InterstitialCase c = GetParam();
    loader->GeneralGameConfig.FsAtKill = c.fsAtKill;
    Leader({0, 0});
    MinionLeader& victim = Leader({50, 0});
    StartMatch();
    timer->SetBaseTime(c.remaining);
    victim.Dead(1);
    EXPECT_EQ(std::count(sdk->interstitials.begin(), sdk->interstitials.end(), "on_kill"), c.shown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(PlayedTime, KillInterstitialTest,
                         ::testing::Values(InterstitialCase{true, 80, false}, InterstitialCase{true, 70, true},
                                           InterstitialCase{false, 70, false}, InterstitialCase{true, 10, false}));

TEST_F(LeaderDeathTest, RepulseObjectIsOnExactlyWhileTheTeamHasMembers)
{
    MinionLeader& leader = Leader({0, 0});
    ASSERT_TRUE(leader.RepulseObject);
    EXPECT_FALSE(leader.RepulseObject->activeSelf());
    Fill(1, 2);
    Run(1);
    EXPECT_TRUE(leader.RepulseObject->activeSelf());
    for (const MinionDatas& e : std::vector<MinionDatas>(registry->GetMinionsDatas(1))) {
        EXPECT_TRUE(leader.RepulseObject->activeSelf());
        e.minion->MinionLost();
    }
    EXPECT_FALSE(leader.RepulseObject->activeSelf());
}

TEST_F(LeaderDeathTest, BountyIsAnOpponentThatExists)
{
    for (int i = 0; i < 4; ++i)
        Leader({30.0f * i, 0});
    for (int draw = 0; draw < 20; ++draw) {
        bounty->SetBounty();
        EXPECT_GE(bounty->BountyIndex, 2);
        EXPECT_LE(bounty->BountyIndex, 4);
    }
    EXPECT_TRUE(registry->GetLeader(bounty->BountyIndex)->IsBounty);
    EXPECT_FALSE(bounty->CheckBountyKill(1));
    EXPECT_TRUE(bounty->CheckBountyKill(bounty->BountyIndex));
}

} // namespace game::test
