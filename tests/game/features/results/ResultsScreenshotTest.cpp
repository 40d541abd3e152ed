// The results drawn offscreen at a phone's, a large phone's and a desktop's window size, after a time-out, after
// a death, and the population count-up that follows a time-out: the screen's widgets stay inside the window and
// apart, its key element (the player's row or the killer's name in its team's colour, the count) is drawn where
// it stands, and none of the match's pointers or the
// player's "YOU" shows over it. The screenshots go to $THRONG_HUD_SHOTS (default: hud_shots/ in the working
// folder).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <tuple>

#include "engine/ui/Text.h"
#include "game/crowd/LeaderMarker.h"
#include "game/crowd/MinionLeader.h"
#include "game/features/results/ResultsController.h"
#include "game/features/results/SkinUnlockPanel.h"
#include "game/features/results/UIGameOverRankingElement.h"
#include "game/match/SpawnManager.h"
#include "game/skins/Inventory.h"
#include "game/skins/Skin.h"
#include "game/ui/GameOverScreenController.h"
#include "tests/game/hud/HudFixture.h"

using namespace game;

namespace {

enum class Ending { TimedOut, Killed, CountUp }; // the count-up after leaving a timed-out match's results

class ResultsScreenshotTest : public HudFixture,
                              public ::testing::WithParamInterface<std::tuple<Ending, WindowSize>> {};

TEST_P(ResultsScreenshotTest, TheScreenStaysInsideTheWindowWithNoOverlap)
{
    const auto [ending, size] = GetParam();
    THRONG_NEED_WINDOW(size.width, size.height);
    Boot({}, [](ABTestLoader& loader) {
        loader.HalfTimeConfig.UseHalfTime = false;
        loader.HalfTimeConfig.UseMinionBoost = true;
    });
    Match().GameStart();
    SpawnManager::Instance()->SpawnPlayerAdditionalFromRV(8);
    engine_->RunFrames(240); // crowds gather
    MinionManager& registry = *MinionManager::Instance();
    Draw();
    engine_->RunFrames(2);
    const LeaderMarker* marker = registry.GetLeader(1)->gameObject().GetComponent<LeaderMarker>();
    ASSERT_TRUE(marker && marker->label() && Visible(*marker->label()));

    const bool killed = ending == Ending::Killed;
    int killer = 0;
    if (killed) {
        killer =
            registry.GetOrderedLeaderList()[0]->GetTeamID() == 1 ? 2 : registry.GetOrderedLeaderList()[0]->GetTeamID();
        registry.GetLeader(1)->Dead(killer);
    } else {
        Match().GameOver(false);
    }
    ASSERT_TRUE(engine_->RunUntil([] { return Hud().GameOverButtonActive(); }, 30 * 6));
    engine_->RunFrames(20); // the rows have slid in and the hint has faded in
    const GameOverScreenController& results = *Hud().CurrentGameoverScreen();
    EXPECT_EQ(results.GameOverTransitionText->text, killed ? "You've been killed!" : "Time's up!");
    if (ending == Ending::CountUp) {
        Hud().CALLBACK_BUTTON_QUIT();
        engine_->RunFrames(20); // the count runs (1.5 s from 0.2 s on)
    }
    const std::vector<Box> widgets = Widgets();
    engine::Rect key;
    engine::Color keyColour;
    if (ending == Ending::CountUp) {
        const ResultsController::EditorReferences& refs = ResultsController::Instance()->references;
        engine::GameObject* shown =
            Visible(*refs.SkinUnlockPanelNew) ? refs.SkinUnlockPanelNew.Get() : refs.SkinUnlockPanelOld.Get();
        ASSERT_TRUE(Visible(*shown)) << "a count-up panel shows";
        EXPECT_FALSE(Visible(results.gameObject())) << "the results gave way to it";
        const SkinUnlockPanel& panel = *shown->GetComponent<SkinUnlockPanel>();
        key = BoxOf(*panel.PopulationCount);
        keyColour = engine::Color::White();
    } else if (killed) {
        EXPECT_EQ(results.KillerText->text, registry.GetNameForTeam(killer));
        EXPECT_EQ(results.DeathPositionText->text, "#" + std::to_string(Match().GetDeadRanking()));
        key = BoxOf(*results.KillerText);
        keyColour = Inventory::ForTeam(killer).UITextColor;
    } else {
        for (const auto& row : results.goRankingElements)
            if (row->IsPlayer)
                key = BoxOf(*row->references.Background);
        keyColour = Inventory::ForTeam(1).UITextColor;
    }

    const char* name = killed ? "results_killed" : ending == Ending::CountUp ? "results_countup" : "results_timeout";
    const std::filesystem::path shot = ShotsDir() / (std::string(name) + "_" + size.name + ".png");
    ASSERT_TRUE(context_->SavePng(shot.string()));
    std::cout << "[ResultsScreenshotTest] " << shot.string() << "\n";

    for (const Box& pointer : Pointers())
        ADD_FAILURE() << pointer.name << " shows over the results at " << pointer.rect.x << ", " << pointer.rect.y;
    EXPECT_FALSE(Visible(*marker->label())) << "the player's label shows over the results";
    EXPECT_GE(widgets.size(), ending == Ending::CountUp ? 1u : 3u); // the count-up is one group
    ExpectInsideAndApart(widgets, size.width, size.height);
    ASSERT_GT(key.width, 0) << "the key element is laid out";
    EXPECT_GT(CountColour(key, keyColour, 40, size.width), 30) << "the key element is drawn where it stands";
}

INSTANTIATE_TEST_SUITE_P(Windows, ResultsScreenshotTest,
                         ::testing::Combine(::testing::Values(Ending::TimedOut, Ending::Killed, Ending::CountUp),
                                            ScreenshotSizes()),
                         [](const auto& param) {
                             const Ending ending = std::get<0>(param.param);
                             const char* what = ending == Ending::Killed    ? "killed"
                                                : ending == Ending::CountUp ? "countup"
                                                                            : "timeout";
                             std::string name = std::string(what) + "_" + std::get<1>(param.param).name;
                             name[name.rfind('x')] = '_';
                             return name;
                         });

} // namespace
