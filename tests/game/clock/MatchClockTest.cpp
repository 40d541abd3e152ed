// The match clock, driven frame by frame: half time, the countdown feedback, the end of time and its extra-time
// decision, the pit stop's wait and the played time. The real game scene where the wiring matters (the
// stand-in screens, remote configuration), a reduced scene with one crowd where a test steers the clock.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/nav/NavMeshBuilder.h"
#include "game/ai/IA.h"
#include "game/crowd/MinionAgent.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/TimerManager.h"
#include "game/progression/TriggerManager.h"
#include "game/services/AnalyticsLog.h"
#include "game/ui/ExtraTimeUIManager.h"
#include "game/ui/HalfTimeUIManager.h"
#include "tests/game/leader/LeaderTestScene.h"
#include "tests/game/match/MatchFixture.h"

namespace game::test {
namespace {

using Countdown = std::pair<int, bool>; // value, half-time form

/// Everything the clock tells the screens, in order.
struct ClockRecord {
    explicit ClockRecord(TimerManager& timer)
    {
        timer.displayChanged.Add([this](int shown) { display.push_back(shown); });
        timer.countdownFeedback.Add([this](int value, bool halfTime) { countdown.emplace_back(value, halfTime); });
    }
    std::vector<int> display;
    std::vector<Countdown> countdown;
};

std::vector<int> CountingDown(int from, int to)
{
    std::vector<int> out;
    for (int v = from; v >= to; --v)
        out.push_back(v);
    return out;
}

using RealClockTest = MatchFixture;

TEST_F(RealClockTest, DefaultMatchPausesAtHalfTimeOnSixtyAndEndsAfterNinetySeconds)
{
    Boot();
    TimerManager& timer = *TimerManager::Instance();
    ClockRecord record(timer);
    float remainingAtHalfTime = -1;
    int shownAtHalfTime = -1;
    std::vector<Countdown> countdownAtHalfTime;
    timer.halfTimeReached.Add([&] {
        remainingAtHalfTime = timer.RemainingTime();
        shownAtHalfTime = timer.ShownSeconds();
        countdownAtHalfTime = record.countdown;
        // The player takes two real seconds to tap continue on the half-time card.
        HalfTimeUIManager::Instance()->Invoke([] { HalfTimeUIManager::Instance()->CALLBACK_BUTTON_HalfTimeClick(); }, 2,
                                              /*realTime=*/true);
    });
    timer.extraTimeOffered.Add([] { ExtraTimeUIManager::Instance()->RefuseExtraTime(); }); // after the offer shows
    int ended = -1;
    Match().showGameOverScreens.Add([&](bool dead) { ended = dead ? 1 : 0; }); // stay on the results

    Match().GameStart();
    ASSERT_TRUE(Match().GameRunning());
    // The player stands still all match; the opponents stand still too, so the clock, not a chase, ends it.
    for (MinionLeader* leader : MinionManager::Instance()->GetOrderedLeaderList())
        if (leader->GetTeamID() != 1)
            if (IA* ai = leader->gameObject().GetComponent<IA>())
                ai->SetEnabled(false);
    int pausedFrames = 0;
    ASSERT_TRUE(engine_->RunUntil(
        [&] {
            pausedFrames += timer.IsClockPaused() && Match().GameRunning();
            return Match().IsGameOver();
        },
        100 * 30));

    EXPECT_GT(remainingAtHalfTime, 45.0f - 1.5f / 30);
    EXPECT_LE(remainingAtHalfTime, 45.0f);
    EXPECT_EQ(shownAtHalfTime, 60);
    const std::vector<Countdown> halfTimeForm{{5, true}, {4, true}, {3, true}, {2, true}, {1, true}, {0, true}};
    EXPECT_EQ(countdownAtHalfTime, halfTimeForm) << "counted down while the clock went from 65 to 60";
    EXPECT_EQ(record.countdown, halfTimeForm) << "no other countdown with half time on";
    // The half-time card resumes on the tap, two real seconds in (no interstitial shows in the stand-in SDK).
    EXPECT_NEAR(pausedFrames, 60, 2);

    // 120 went to the screen when the scene started the clock.
    EXPECT_EQ(record.display, CountingDown(119, 0)) << "every whole second once, never below zero";
    EXPECT_EQ(ended, 0) << "the match ends on time, not by the player's death";
    EXPECT_FLOAT_EQ(timer.GetPlayedTime(), 90);
}

struct PerMatchCase {
    const char* name;
    nlohmann::json remote;
    std::vector<int> offeredCounts; // ConsecutiveExtraTimesGiven as each offer shows
};

class PerMatchRuleTest : public MatchFixture, public ::testing::WithParamInterface<PerMatchCase> {};

TEST_P(PerMatchRuleTest, OffersExtraTimeUntilTheCountIsSpentThenEndsTheMatch)
{
    Boot(GetParam().remote, [](ABTestLoader& loader) { loader.HalfTimeConfig.UseHalfTime = false; });
    engine::Scene& scene = *engine_->scenes().ActiveScene();
    // The test takes the extra-time screen's place and always grants the time (one second, to keep it short).
    ASSERT_NE(scene.FindObjectOfType<ExtraTimeUIManager>(), nullptr);
    scene.FindObjectOfType<ExtraTimeUIManager>()->Destroy();
    TimerManager& timer = *TimerManager::Instance();
    std::vector<int> offered;
    timer.extraTimeOffered.Add([&] {
        EXPECT_TRUE(timer.IsClockPaused());
        offered.push_back(timer.ConsecutiveExtraTimesGiven());
        timer.GiveExtraTime(1);
        timer.ResumeGame();
    });
    int ended = -1;
    Match().showGameOverScreens.Add([&](bool dead) { ended = dead ? 1 : 0; });
    engine_->Step(); // the extra-time screen is gone

    Match().GameStart();
    SpawnManager::Instance()->SpawnPlayerAdditionalFromRV(5); // only a player with a crowd is offered extra time
    engine_->Step();
    ASSERT_GT(MinionManager::Instance()->GetTeamSize(1), 0);
    timer.SetBaseTime(1);
    ASSERT_TRUE(engine_->RunUntil([] { return GameManager::Instance()->IsGameOver(); }, 30 * 10));
    EXPECT_EQ(offered, GetParam().offeredCounts);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(timer.ConsecutiveExtraTimesGiven(), 0) << "the end of the match resets the count";

    std::vector<int> reported;
    for (const auto& event : AnalyticsLog::Read(sdk_->Analytics().File()))
        if (event.value("name", "") == "ExtraTimeShow")
            reported.push_back(event["properties"].value("ConsecutiveUse", -1));
    EXPECT_EQ(reported, GetParam().offeredCounts);
}

INSTANTIATE_TEST_SUITE_P(
    Configs, PerMatchRuleTest,
    ::testing::Values(PerMatchCase{"TwoPerMatch",
                                   {{"MultipleExtraTimeConfig", {{"isEnabled", true}, {"maxTotalShowCount", 2}}}},
                                   {1, 2}},
                      // Before its first match the rule does not apply: the trigger rules allow one offer per match.
                      PerMatchCase{"NotYetItsFirstMatch",
                                   {{"MultipleExtraTimeConfig",
                                     {{"isEnabled", true}, {"maxTotalShowCount", 2}, {"firstTimeAppearance", 1}}}},
                                   {0}},
                      PerMatchCase{"Off", nlohmann::json::object(), {0}}),
    [](const auto& param) { return std::string(param.param.name); });

/// One crowd and its leader with the clock, the match controller and the trigger rules, no screens.
class ClockTest : public LeaderScene {
protected:
    void SetUp() override
    {
        LeaderScene::SetUp();
        scene->CreateGameObject("TriggerManager").AddComponent<TriggerManager>();
        timer->extraTimeOffered.Add([this] {
            ++offers;
            if (grantOnOffer) {
                timer->GiveExtraTime(loader->ExtraTimeConfig.ExtraTime);
                timer->ResumeGame();
            }
        });
    }

    /// The player's leader with a crowd of `members`, the loader's records applied as at scene start, and
    /// the match started.
    void Play(int members, bool halfTime)
    {
        Leader({0, 0});
        Fill(1, members);
        loader->HalfTimeConfig.UseHalfTime = halfTime;
        constants->Init();
        timer->Init();
        StartMatch();
    }

    int offers = 0;
    bool grantOnOffer = false;
};

TEST_F(ClockTest, WithoutHalfTimeTheCountdownShowsSixtyThirtyTenAndTheLastFive)
{
    Play(3, false);
    loader->ExtraTimeConfig.ExtraTimeEnabled = false;
    ClockRecord record(*timer);
    ASSERT_TRUE(engine->RunUntil([this] { return match->IsGameOver(); }, 91 * 30));
    const std::vector<Countdown> expected{{60, false}, {30, false}, {10, false}, {5, false}, {4, false},
                                          {3, false},  {2, false},  {1, false},  {0, false}};
    EXPECT_EQ(record.countdown, expected);
    EXPECT_FALSE(timer->HalfTimeDone());
    EXPECT_EQ(record.display.back(), 0);
    EXPECT_EQ(resultsShown, 1);
    EXPECT_EQ(offers, 0);
}

struct EndOfTimeCase {
    const char* name;
    int members;
    bool offered;
};

class EndOfTimeTest : public ClockTest, public ::testing::WithParamInterface<EndOfTimeCase> {};

TEST_P(EndOfTimeTest, OffersExtraTimeOnlyToAPlayerWithACrowd)
{
    Play(GetParam().members, false);
    timer->SetBaseTime(1);
    ASSERT_TRUE(engine->RunUntil([this] { return timer->RemainingTime() <= 0; }, 60));
    EXPECT_EQ(offers, GetParam().offered ? 1 : 0);
    if (GetParam().offered) {
        EXPECT_TRUE(match->GameRunning()) << "waits for the extra-time screen";
        EXPECT_TRUE(timer->IsClockPaused());
        EXPECT_EQ(resultsShown, 0);
    } else {
        EXPECT_TRUE(match->IsGameOver()) << "ends in the frame time runs out";
        EXPECT_EQ(resultsShown, 1) << "GameOver(false)";
    }
}

INSTANTIATE_TEST_SUITE_P(Crowds, EndOfTimeTest,
                         ::testing::Values(EndOfTimeCase{"EmptyTeam", 0, false}, EndOfTimeCase{"WithCrowd", 4, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ClockTest, AJumpPastZeroShowsZeroNeverANegativeValue)
{
    Play(3, false);
    loader->ExtraTimeConfig.ExtraTimeEnabled = false;
    ClockRecord record(*timer);
    timer->SetBaseTime(2);
    engine::Time::SetTimeScale(100); // one frame is 3.3 scaled seconds
    Run(1);
    engine::Time::SetTimeScale(1);
    EXPECT_LT(timer->RemainingTime(), -1);
    EXPECT_EQ(timer->ShownSeconds(), 0);
    EXPECT_EQ(record.display, std::vector<int>{0});
    for (const Countdown& c : record.countdown)
        EXPECT_GE(c.first, 0);
    EXPECT_TRUE(match->IsGameOver());
}

TEST_F(ClockTest, PlayedTimeRunsFromNinetyToOneHundredTwentyDuringTheFirstExtraTime)
{
    Play(3, false);
    grantOnOffer = true;
    timer->SetBaseTime(1);
    ASSERT_TRUE(engine->RunUntil([this] { return offers == 1; }, 60));
    EXPECT_FLOAT_EQ(timer->RemainingTime(), 30);
    EXPECT_NEAR(timer->GetPlayedTime(), 90, 1e-3f);
    float last = timer->GetPlayedTime();
    while (match->GameRunning() && offers == 1) {
        Run(1);
        const float played = timer->GetPlayedTime();
        EXPECT_GE(played, last);
        EXPECT_LE(played, 120);
        last = played;
        ASSERT_LT(engine->clock().frameCount, 40 * 30);
    }
    EXPECT_FLOAT_EQ(timer->GetPlayedTime(), 120) << "time is up: the whole match and one extra time";
}

TEST_F(ClockTest, ThePitstopWaitStopsTheCrowdsButNotTheCountdown)
{
    engine::NavMapDesc map;
    map.boundsMin = {-80, -80};
    map.boundsMax = {80, 80};
    navigation->World().SetMesh(engine::NavMeshBuilder::Build(map, {}));
    MinionAgent& walker = *Pedestrian({20, 20}).gameObject().GetComponent<MinionAgent>();
    walker.destinationProvider = [] { return engine::Vec2{60, 20}; };
    registry->AddMinionAgent(walker);
    Play(3, true);
    MinionLeader& leader = *registry->GetLeader(1);
    engine::Input::SetSource(&input);
    input.SetAxes({1, 0});
    Run(30); // both under way

    auto moved = [this](const engine::Component& c, engine::Vec2 from) {
        return engine::Vec2::Distance(PlanePosition(c), from);
    };
    timer->SetWaitingForPitstop(true);
    Run(1); // velocities dropped
    const float remaining = timer->RemainingTime();
    const engine::Vec2 leaderAt = PlanePosition(leader);
    const engine::Vec2 walkerAt = PlanePosition(walker);
    Run(30);
    EXPECT_TRUE(timer->IsPaused());
    EXPECT_FALSE(timer->IsClockPaused());
    EXPECT_NEAR(remaining - timer->RemainingTime(), 1.0f, 1e-3f) << "the countdown goes on";
    EXPECT_LT(moved(leader, leaderAt), 1e-3f);
    EXPECT_LT(moved(walker, walkerAt), 1e-3f);

    timer->SetWaitingForPitstop(false);
    Run(15);
    EXPECT_GT(moved(leader, leaderAt), 1.0f);
    EXPECT_GT(moved(walker, walkerAt), 1.0f);

    // The clock's own pause stops the countdown as well.
    timer->PauseGame();
    const float pausedAt = timer->RemainingTime();
    Run(30);
    EXPECT_EQ(timer->RemainingTime(), pausedAt);
    timer->ResumeGame();
    engine::Input::Reset();
}

} // namespace
} // namespace game::test
