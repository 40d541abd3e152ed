// The in-match restart through the real scenes: the button exists only when configured, a tap reloads the game
// scene (after the "Restart" interstitial) straight into a new match, and the counters follow restarts and
// finished matches.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/crowd/MinionManager.h"
#include "game/match/RestartManager.h"
#include "game/ui/GameOverScreenController.h"
#include "game/ui/RestartButton.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

class RestartTest : public MatchFixture {
protected:
    static RestartButton* Button()
    {
        return engine::SceneManager::Current().ActiveScene()->FindObjectOfType<RestartButton>();
    }
    std::vector<int> ReportedRestartCounts()
    {
        std::vector<int> out;
        for (const auto& event : AnalyticsLog::Read(sdk_->Analytics().File()))
            if (event.value("name", "") == "game_finished")
                out.push_back(event["properties"].value("restart_count", -1));
        return out;
    }
    /// Taps the button and waits for the new load to be playing.
    void Restart()
    {
        const int loads = gameLoads_;
        ASSERT_NE(Button(), nullptr);
        Button()->button->Press();
        ASSERT_TRUE(engine_->RunUntil(
            [&] { return gameLoads_ > loads && GameManager::Instance() && GameManager::Instance()->GameRunning(); },
            kBootFrames));
        EXPECT_TRUE(Match().IsRestart());
        EXPECT_FALSE(RestartManager::Instance()->Reloading());
    }
};

TEST_F(RestartTest, WithoutTheSwitchThereIsNoButton)
{
    Boot();
    Match().GameStart();
    engine_->RunFrames(2);
    EXPECT_EQ(Button(), nullptr);
}

TEST_F(RestartTest, RestartsCountUpUntilAMatchFinishesAndClearTheWinStreak)
{
    Boot({{"NimbraAds", {{"interstitialAfterGames", 0}}}},
         [](ABTestLoader& loader) { loader.RestartButtonConfig.ShowRestartButton = true; });
    engine::Preferences::SetInt(RestartManager::kConsecutiveWin, 3); // a run of first places
    Match().GameStart();
    engine_->RunFrames(30);

    Restart();
    EXPECT_EQ(engine::Preferences::GetInt(RestartManager::kRestartCount, 0), 1);
    EXPECT_EQ(engine::Preferences::GetInt(RestartManager::kConsecutiveWin, -1), 0);
    engine_->RunFrames(30);
    Restart();
    EXPECT_EQ(engine::Preferences::GetInt(RestartManager::kRestartCount, 0), 2);
    EXPECT_EQ(ReportedRestartCounts(), (std::vector<int>{1, 2}));
    const std::vector<std::string> placements = InterstitialPlacements();
    EXPECT_NE(std::find(placements.begin(), placements.end(), "Restart"), placements.end());

    // A finished match resets the count; a first place starts a new streak.
    engine::Preferences::SetInt(RestartManager::kConsecutiveWin, 4);
    const int loads = gameLoads_;
    const int place = MinionManager::Instance()->GetPlayerPosition(); // a timed-out match ends in this place
    Match().GameOver(false);
    engine_->RunFrames(1);
    // The results open on the banner that says how the match ended; the scene leaves on the tap on continue.
    GameOverScreenController* results = UIManager::Instance()->CurrentGameoverScreen();
    ASSERT_TRUE(results && results->GameOverTransition->activeInHierarchy());
    EXPECT_EQ(results->GameOverTransitionText->text, "Time's up!");
    EXPECT_FALSE(UIManager::Instance()->references.Game->activeSelf()) << "the HUD gives way to the results";
    ASSERT_TRUE(engine_->RunUntil([] { return UIManager::Instance()->GameOverButtonActive(); }, 30 * 5));
    results->gameObject().GetComponent<engine::Button>()->Press(); // the whole screen is the continue button
    ASSERT_TRUE(engine_->RunUntil([&] { return HomeAgain(loads); }, kBootFrames));
    EXPECT_EQ(engine::Preferences::GetInt(RestartManager::kRestartCount, -1), 0);
    EXPECT_EQ(engine::Preferences::GetInt(RestartManager::kConsecutiveWin, -1), place == 1 ? 5 : 0);
}

// An abandoned match is reported as finished with everything a finished match reports, its own place (0),
// win streak (0) and restart count in them; the map's name joins when the new-maps cycle is on.
class RestartReportTest : public RestartTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RestartReportTest, CarriesEveryPropertyOfAFinishedMatch)
{
    const bool newMaps = GetParam();
    nlohmann::json payload = nlohmann::json::object();
    if (newMaps)
        payload["NewMapsConfig"] = {{"IsEnabled", true}};
    Boot(payload, [](ABTestLoader& loader) { loader.RestartButtonConfig.ShowRestartButton = true; });
    Match().GameStart();
    engine_->RunFrames(30);
    Restart();

    std::vector<nlohmann::json> finished;
    for (const auto& event : AnalyticsLog::Read(sdk_->Analytics().File()))
        if (event.value("name", "") == "game_finished")
            finished.push_back(event);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["levelComplete"], true);
    EXPECT_EQ(finished[0]["level"], "0") << "the game count before this report, or the star level";
    const nlohmann::json& p = finished[0]["properties"];
    std::vector<std::string> keys;
    for (const auto& [key, value] : p.items())
        keys.push_back(key);
    std::vector<std::string> expected{"best_score",
                                      "consecutive_wins",
                                      "extra_time",
                                      "kills",
                                      "playtime",
                                      "race_position",
                                      "restart_count",
                                      "reward",
                                      "selected_skin_name",
                                      "total_population_collected",
                                      "unlocked_skins_count"};
    if (newMaps)
        expected.push_back("current_map");
    std::sort(keys.begin(), keys.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(keys, expected);
    EXPECT_EQ(p["race_position"], 0);
    EXPECT_EQ(p["consecutive_wins"], 0);
    EXPECT_EQ(p["restart_count"], 1);
    EXPECT_EQ(p["extra_time"], false);
    EXPECT_GT(p["playtime"].get<double>(), 0);
    if (newMaps) {
        EXPECT_EQ(p["current_map"], "City");
    }
}

INSTANTIATE_TEST_SUITE_P(NewMaps, RestartReportTest, ::testing::Bool());

} // namespace
