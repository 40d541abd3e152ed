#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/boot/GameConstants.h"
#include "game/boot/PersistenceController.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/CameraFollow.h"
#include "game/match/GameManager.h"
#include "game/match/IncrementalManager.h"
#include "game/match/KillStreakBar.h"
#include "game/match/LevelMapsManager.h"
#include "game/services/Nimbra.h"
#include "game/ui/HalfTimeUIManager.h"
#include "game/ui/HudPanel.h"
#include "game/ui/UIKillNotification.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/MatchFixture.h"

#include <algorithm>

using namespace game;

namespace {

// The half-time card and the results wait for the player: this taps continue once they offer it (the
// extra-time offer runs out by itself).
void TapContinueOnTheResults()
{
    // This runs on every polled frame, so each button is pressed only while it is offered.
    if (game::HalfTimeUIManager* halfTime = game::HalfTimeUIManager::Instance(); halfTime && halfTime->ContinueShown())
        halfTime->CALLBACK_BUTTON_HalfTimeClick();
    // The screens can be absent while a scene is being replaced. Checking Leaving() keeps a second
    // press from following while the first is still on its way out.
    game::UIManager* screens = game::UIManager::Instance();
    if (screens && screens->GameOverButtonActive() && !screens->Leaving())
        screens->CALLBACK_BUTTON_QUIT();
}

using MatchFlowTest = MatchFixture;

TEST_F(MatchFlowTest, TimedOutMatchGoesHomeGameGameOverThenReloadsHome)
{
    Boot({}, [](ABTestLoader& loader) {
        loader.ShorterGameConfig.IsGametimeDifferent = true; // a four-second match
        loader.ShorterGameConfig.NewGameTime = 4;
        loader.ShorterGameConfig.NewTimeDisplay = 4;
    });
    EXPECT_TRUE(Match().IsOnHome());
    EXPECT_EQ(LevelMapsManager::Instance()->GetMapName(), "City");
    ASSERT_NE(MinionManager::Instance()->Player, nullptr);

    std::vector<STATES> states{Match().State()};
    const int loads = gameLoads_;
    Match().GameStart();
    auto record = [&] {
        GameManager* match = GameManager::Instance();
        if (match && match->State() != states.back())
            states.push_back(match->State());
        TapContinueOnTheResults();
        return HomeAgain(loads);
    };
    ASSERT_TRUE(engine_->RunUntil(record, 30 * 30));
    EXPECT_EQ(states, (std::vector<STATES>{STATES::HOME, STATES::GAME, STATES::GAMEOVER, STATES::HOME}));
    EXPECT_EQ(PersistenceController::Instance().TotalGamesPlayed(), 1);
    EXPECT_EQ(PersistenceController::Instance().GamesWon(), 1);

    // The new load shows the map again from a rig that sits on the player's leader.
    engine_->RunFrames(30);
    engine::GameObject* player = MinionManager::Instance()->Player;
    ASSERT_NE(player, nullptr);
    CameraFollow* rig = Match().References().cameraFollow.Get();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->Target(), player);
    EXPECT_LT(engine::Vec3::Distance(rig->transform().position(), player->transform().position()), 0.5f);
}

// The lobby scene is not built yet: a reset that asks for it once stayed on the loading screen for ever.
TEST_F(MatchFlowTest, ResetWithTheLobbySwitchedOnReachesTheGameScene)
{
    Boot({{"MapConfig", {{"UseLobby", true}}}});
    ASSERT_TRUE(ABTestLoader::Instance()->MapSettings.UseLobby);
    // The load count is taken before the reset, so only a new load of the game scene satisfies the
    // wait.
    const int loads = gameLoads_;
    // The capture starts after the boot, so the lobby message has to come from the reset.
    engine::LogCapture log;
    Match().Reset();
    EXPECT_TRUE(engine_->RunUntil([&] { return HomeAgain(loads); }, 30 * 30));
    EXPECT_TRUE(log.Contains("lobby")) << (log.Lines().empty() ? "(nothing logged)" : log.Lines()[0].text);
}

TEST_F(MatchFlowTest, ThePlayersDeathPlacesItAndCountsAPlayedMatchOnly)
{
    Boot();
    Match().GameStart();
    ASSERT_TRUE(Match().GameRunning());
    int shown = 0;
    bool shownDead = false;
    Match().showGameOverScreens.Add([&](bool dead) {
        ++shown;
        shownDead = dead;
    });

    MinionManager& registry = *MinionManager::Instance();
    ASSERT_GE(registry.GetNbTeam(), 5);
    Match().OnDead(registry.GetLeader(3)->Body());
    Match().OnDead(registry.GetLeader(5)->Body());
    EXPECT_TRUE(Match().GameRunning()) << "an opponent's death does not end the match";
    Match().OnDead(registry.GetLeader(1)->Body());

    EXPECT_TRUE(Match().IsGameOver());
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(shownDead);
    EXPECT_EQ(Match().GetDeadRanking(), 8); // 10 teams, the third leader to die
    EXPECT_EQ(Match().EndPosition(), 8);
    EXPECT_EQ(PersistenceController::Instance().TotalGamesPlayed(), 1);
    EXPECT_EQ(PersistenceController::Instance().GamesWon(), 0);

    // Leaving the results of a lost match: no interstitial by default, the continuation runs at once.
    int continued = 0;
    Match().InterstitialEndGame(true, [&] { ++continued; });
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(InterstitialPlacements().empty());

    const int loads = gameLoads_;
    Match().InterstitialEndGame(true);
    ASSERT_TRUE(engine_->RunUntil([&] { return HomeAgain(loads); }, 300));
}

// The end of every match moves the adaptive level by the player's place (or death) and tells the SDK that a
// game finished, which is what its game count (and so the extra-time cap) counts.
class MatchEndReportTest : public MatchFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(MatchEndReportTest, MovesTheAdaptiveLevelAndCountsAFinishedGame)
{
    const bool dead = GetParam();
    const std::string levelKey = "Marlux_AdaptiveDifficulty_difficultyLevel";
    engine::Preferences::SetInt(levelKey, 2);
    Boot({{"AdaptiveDifficultyConfig", {{"isEnabled", true}}}});
    ASSERT_EQ(Nimbra::GetGameCount(), 0);
    Match().GameStart();
    Match().IncrementKillCount(2); // two kills in one step: the streak does not reach the katamari
    MinionManager& registry = *MinionManager::Instance();
    const int loads = gameLoads_;
    if (dead) {
        Match().OnDead(registry.GetLeader(1)->Body());
    } else {
        Match().GameOver(false);
    }
    const int place = Match().EndPosition();
    const int size = registry.GetTeamSize(1);
    engine_->RunFrames(30);
    Match().InterstitialEndGame(dead); // the results screen's way out, as its continue button takes it
    ASSERT_TRUE(engine_->RunUntil([&] { return HomeAgain(loads); }, 300));

    int expected = 2 - 3; // a death
    if (!dead)
        expected = 2 + (place <= 3 ? 3 : place <= 7 ? -1 : -2);
    EXPECT_EQ(engine::Preferences::GetInt(levelKey, -1), std::max(0, expected));

    EXPECT_EQ(Nimbra::GetGameCount(), 1);
    std::vector<nlohmann::json> finished;
    for (const auto& event : AnalyticsLog::Read(sdk_->Analytics().File()))
        if (event.value("name", "") == "game_finished")
            finished.push_back(event);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["levelComplete"], !dead);
    EXPECT_EQ(finished[0]["score"], size);
    EXPECT_EQ(finished[0]["level"], "0"); // the star level, without the new-maps cycle
    const nlohmann::json& p = finished[0]["properties"];
    EXPECT_EQ(p["race_position"], place);
    EXPECT_EQ(p["kills"], 2);
    EXPECT_EQ(p["consecutive_wins"], place == 1 ? 1 : 0);
    // The upgrade economy is on by default, so stars do not stand for rank and the place's stars are sent.
    ASSERT_FALSE(ABTestLoader::Instance()->StarConfig.UseStarsForRank);
    const std::vector<int>& stars = ABTestLoader::Instance()->StarConfig.StarRewards;
    EXPECT_EQ(p.value("reward", -1), place <= int(stars.size()) ? stars[size_t(place - 1)] : 1);
    EXPECT_FALSE(p.contains("current_map"));
    EXPECT_EQ(p["extra_time"], false);
}

INSTANTIATE_TEST_SUITE_P(DeadOrTimedOut, MatchEndReportTest, ::testing::Bool());

// An advert availability and the interstitials that one timed-out match should then show.
struct InterstitialCase {
    // Sent in the remote payload as the headless SDK's interstitial setting.
    const char* availability;
    // The expected placements in the order shown, compared as a whole list.
    std::vector<std::string> placements;
};

class TimeOutInterstitialTest : public MatchFixture, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(TimeOutInterstitialTest, ShowsTheAfterGameOverInterstitialOnlyWhenOneIsReady)
{
    // As many as the game asks for: the SDK's own inventory and cap are its tests' business.
    Boot({{"NimbraAds",
           {{"interstitial", GetParam().availability},
            {"interstitialAfterGames", 0},
            {"interstitialsPerMatch", 0},
            {"interstitialReloadSeconds", 0}}}});
    Match().GameStart();
    const int loads = gameLoads_;
    Match().GameOver(false);
    ASSERT_TRUE(engine_->RunUntil(
        [&] {
            TapContinueOnTheResults();
            return HomeAgain(loads);
        },
        300))
        << "a match always returns home";
    EXPECT_EQ(InterstitialPlacements(), GetParam().placements);
}

// With adverts always ready, one shows after the game over and another after the score board. With
// none, the list stays empty and the way home must still work.
INSTANTIATE_TEST_SUITE_P(Availability, TimeOutInterstitialTest,
                         ::testing::Values(InterstitialCase{"always",
                                                            {"AfterGameOver_TimesUp", "AfterScoreBoard_TimesUp"}},
                                           InterstitialCase{"never", {}}));

TEST_F(MatchFlowTest, ZoomRequestsStartOneCameraTweenPerFrameOnlyDuringTheMatch)
{
    Boot();
    for (int frame = 0; frame < 5; ++frame) {
        for (int i = 0; i < 10; ++i)
            Match().Zoom().Request();
        engine_->Step();
    }
    EXPECT_EQ(Match().Zoom().TweensStarted(), 0) << "no zoom animation on the home screen";

    Match().GameStart();
    for (int frame = 0; frame < 10; ++frame) {
        const int before = Match().Zoom().TweensStarted();
        for (int i = 0; i < 10; ++i)
            Match().Zoom().Request();
        engine_->Step();
        EXPECT_EQ(Match().Zoom().TweensStarted(), before + 1) << "frame " << frame;
    }

    Match().showGameOverScreens.Add([](bool) {}); // stay on the results
    Match().GameOver(true);
    engine_->Step(); // the frame that consumes a request made during the match
    const int after = Match().Zoom().TweensStarted();
    for (int frame = 0; frame < 5; ++frame) {
        Match().Zoom().Request();
        engine_->Step();
    }
    EXPECT_EQ(Match().Zoom().TweensStarted(), after);
}

// The bar takes a step until it starts emptying, one second after a launch; kills while it empties neither
// relaunch the katamari nor push its end back.
TEST_F(MatchFlowTest, EveryThirdAcceptedKillStepLaunchesTheKatamari)
{
    Boot();
    Match().GameStart();
    KillStreakBar& bar = *KillStreakBar::Instance();
    for (int kill = 1; kill <= 3; ++kill)
        Match().IncrementKillCount(1);
    EXPECT_EQ(Match().KillStreak(), 0) << "katamari upgrade level 1 lasts 0 s: no streak at all";
    EXPECT_EQ(Match().InvincibleModeCount(), 0);

    ABTestLoader::Instance()->IncremetalConfig.Katamari = false; // the length is BonusTime (10 s)
    for (int kill = 1; kill <= 3; ++kill)
        Match().IncrementKillCount(1);
    EXPECT_EQ(Match().InvincibleModeCount(), 1);
    EXPECT_TRUE(Match().IsKatamariActive());
    ASSERT_TRUE(MinionManager::Instance()->GetLeader(1)->KatamariMode);
    engine::PhysicsWorld2D& world = *engine::PhysicsWorld2D::Current();
    EXPECT_EQ(world.velocityIterations(), 3) << "the ball rolls with the match's own pair";
    EXPECT_EQ(world.positionIterations(), 2);
    Match().IncrementKillCount(1); // during the blink: the full bar still takes it
    EXPECT_EQ(Match().KillStreak(), 4);

    engine_->RunFrames(45); // 1.5 s: the bar empties
    ASSERT_TRUE(bar.Emptying());
    for (int kill = 0; kill < 6; ++kill)
        Match().IncrementKillCount(1);
    EXPECT_EQ(Match().KillCount(), 13);
    EXPECT_EQ(Match().KillStreak(), 4) << "the emptying bar refuses steps";
    EXPECT_EQ(Match().InvincibleModeCount(), 1);

    // The end stays BonusTime (10 s) after the launch.
    engine_->RunFrames(8 * 30 + 15);
    EXPECT_FALSE(Match().IsKatamariActive());
    EXPECT_FALSE(MinionManager::Instance()->GetLeader(1)->KatamariMode);

    EXPECT_EQ(world.velocityIterations(), 6) << "kept for 3 s after the end";
    engine_->RunFrames(3 * 30 + 15); // the bar is empty again
    EXPECT_EQ(world.velocityIterations(), 3) << "restored";
    EXPECT_EQ(world.positionIterations(), 2);
    ASSERT_FALSE(bar.Emptying());
    Match().IncrementKillCount(1);
    Match().IncrementKillCount(1);
    EXPECT_EQ(Match().KillStreak(), 6);
    EXPECT_EQ(Match().InvincibleModeCount(), 2) << "the sixth accepted step launches again";
}

TEST_F(MatchFlowTest, KillsDoNotChargeTheKatamariWhenTheStreakIsOff)
{
    Boot();
    ABTestLoader::Instance()->ThreeSkullConfig.Activated = false;
    Match().GameStart();
    Match().IncrementKillCount(3);
    Match().IncrementKillCount(3);
    Match().IncrementKillCount(3);
    EXPECT_EQ(Match().KillCount(), 9);
    EXPECT_EQ(Match().InvincibleModeCount(), 0);
}

// The panel shows only when a full bar would launch something: with the upgrade economy's katamari upgrade,
// when its level lasts more than 0 s, whatever the streak switch says.
TEST_F(MatchFlowTest, TheKillStreakPanelFollowsTheKatamariLevel)
{
    Boot();
    UIManager& screens = *UIManager::Instance();
    const engine::GameObject& panel = *screens.references.Hud->references.KillStreakPanel;
    EXPECT_FALSE(panel.activeSelf()) << "a fresh install's katamari lasts 0 s";

    IncrementalManager::Instance()->SetLevel(Upgrade::Katamari, 2); // bought on the home screen
    Match().GameStart();
    EXPECT_TRUE(panel.activeSelf()) << "level 2 lasts 2 s";

    ABTestLoader& loader = *ABTestLoader::Instance();
    struct Case {
        bool streak, incremental, katamari;
        int level;
        bool shown;
    };
    for (const Case& c :
         {Case{false, true, true, 2, true}, Case{true, true, true, 1, false}, Case{false, true, true, 1, false},
          Case{true, false, true, 1, true}, Case{false, false, true, 2, false}, Case{true, true, false, 1, true}}) {
        loader.ThreeSkullConfig.Activated = c.streak;
        loader.IncremetalConfig.UseIncremental = c.incremental;
        loader.IncremetalConfig.Katamari = c.katamari;
        IncrementalManager::Instance()->SetLevel(Upgrade::Katamari, c.level);
        engine::GameObject* object = screens.references.Hud->references.KillStreakPanel.Get();
        object->SetActive(true); // as the scene authored it
        screens.UpdateKatamariBar();
        EXPECT_EQ(object->activeSelf(), c.shown) << "streak " << c.streak << ", incremental " << c.incremental
                                                 << ", katamari " << c.katamari << ", level " << c.level;
    }
}

// The last team's leader was named once at spawn and again, differently, by every later question: the kill
// banner named someone else.
TEST_F(MatchFlowTest, TheKillBannerNamesTheLeaderItsMarkerNames)
{
    Boot();
    Match().GameStart();
    MinionManager& registry = *MinionManager::Instance();
    ASSERT_EQ(registry.GetNbTeam(), 10);
    UIManager& screens = *UIManager::Instance();
    for (int team = 2; team <= registry.GetNbTeam(); ++team) {
        const std::string marker = registry.GetLeader(team)->PlayerName;
        screens.ShowKill(team);
        EXPECT_EQ(screens.references.Hud->references.KillNotification->KilledText->text, marker) << team;
        EXPECT_EQ(registry.GetNameForTeam(team), marker) << team;
    }
}

class AiRankTest : public MatchFixture, public ::testing::WithParamInterface<int> {};

TEST_P(AiRankTest, RanksSpreadAroundTheStarLevel)
{
    const int level = GetParam();
    // The level is stored before the scene is loaded, so the new objects find it there.
    BinaryPrefs::SetInt(GameConstants::UpgradeLevel, level);
    // A bare scene with just these two objects is enough to draw ranks, so no map or crowd is
    // loaded.
    engine_->scenes().Register(5, "ranks", [](engine::Scene& s) {
        s.CreateGameObject("GameConstants").AddComponent<GameConstants>();
        s.CreateGameObject("GameManager").AddComponent<GameManager>();
    });
    engine_->scenes().LoadSceneImmediately(5);
    // The first six ranks depend on the level alone and come out the same in every draw.
    const std::vector<int> fixed =
        level == 0 ? std::vector<int>{0, 0, 0, 0, 1, 1} : std::vector<int>{14, 14, 13, 13, 14, 14};
    // The last three are random within two ranks of the level: 0 to 2 at level 0, and 12 to 14 at
    // level 14.
    const int lo = level == 0 ? 0 : 12, hi = level == 0 ? 2 : 14;
    // One draw could land in range by luck; fifty make a wrong bound likely to show.
    for (int draw = 0; draw < 50; ++draw) {
        std::vector<int> ranks = Match().GetRandomRankForIA();
        // Nine ranks, checked first because the slices below rely on at least six entries.
        ASSERT_EQ(ranks.size(), 9u);
        EXPECT_EQ(std::vector<int>(ranks.begin(), ranks.begin() + 6), fixed);
        for (size_t i = 6; i < ranks.size(); ++i) {
            EXPECT_GE(ranks[i], lo);
            EXPECT_LE(ranks[i], hi);
        }
    }
}

// Levels 0 and 14 are the two for which the test spells out expected values.
INSTANTIATE_TEST_SUITE_P(StarLevels, AiRankTest, ::testing::Values(0, 14));

TEST_F(MatchFlowTest, PopulationCountsIntoTheCurrencyAndIsStored)
{
    engine_->scenes().Register(5, "population",
                               [](engine::Scene& s) { s.CreateGameObject("GameManager").AddComponent<GameManager>(); });
    engine_->scenes().LoadSceneImmediately(5);
    BinaryPrefs::SetDouble(GameConstants::PopulationSave, 100);
    BinaryPrefs::SetDouble(GameConstants::PopulationCurrency, 40);
    std::vector<double> changes;
    Match().CurrencyChange.Add([&](double value) { changes.push_back(value); });

    Match().Population().SetCurrentPopulation(130); // 30 more collected: 30 more to spend
    EXPECT_DOUBLE_EQ(Match().Population().PopulationCurrency(), 70);
    EXPECT_EQ(changes, std::vector<double>{70});
    EXPECT_DOUBLE_EQ(BinaryPrefs::GetDouble(GameConstants::PopulationSave, 0), 130);
    EXPECT_DOUBLE_EQ(BinaryPrefs::GetDouble(GameConstants::PopulationCurrency, 0), 70);
}

TEST_F(MatchFlowTest, MatchCountsStopAtTheIntLimitInsteadOfWrapping)
{
    Boot();
    PersistenceController& persistence = PersistenceController::Instance();
    // Both counts start at the largest int, where adding one more would overflow.
    persistence.SetTotalGamesPlayed(std::numeric_limits<int>::max());
    persistence.SetGamesWon(std::numeric_limits<int>::max());
    Match().GameStart();
    // The match is ended alive, because a death would leave the won count alone and test only the
    // played one.
    Match().GameOver(false);
    EXPECT_EQ(persistence.TotalGamesPlayed(), std::numeric_limits<int>::max());
    EXPECT_EQ(persistence.GamesWon(), std::numeric_limits<int>::max());
}

} // namespace
