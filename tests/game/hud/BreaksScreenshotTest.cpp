// The overlays and the results drawn offscreen at a phone's, a large phone's and a desktop's window size: the
// half-time card once it has landed, the extra-time offer at count 3 with its rendered referee, the results after a
// time-out and after a death. Each screen's widgets stay inside the window and apart, and its key element is drawn
// where it stands. The screenshots go to $THRONG_HUD_SHOTS (default: hud_shots/ in the working folder).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <tuple>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/crowd/MinionLeader.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/skins/Inventory.h"
#include "game/skins/Skin.h"
#include "game/ui/ExtraTimeUIManager.h"
#include "game/ui/GameOverScreenController.h"
#include "game/ui/HalfTimeUIManager.h"
#include "game/ui/UIGameOverRankingElement.h"
#include "tests/game/hud/HudFixture.h"

using namespace game;

namespace {

struct WindowSize {
    int width, height;
    const char* name;
};

enum class Screen { HalfTime, ExtraTimeAtThree, ResultsTimedOut, ResultsKilled };
const char* Name(Screen s)
{
    switch (s) {
    case Screen::HalfTime:
        return "halftime";
    case Screen::ExtraTimeAtThree:
        return "extratime_3";
    case Screen::ResultsTimedOut:
        return "results_timeout";
    case Screen::ResultsKilled:
        return "results_killed";
    }
    return "";
}

class BreaksScreenshotTest : public HudFixture, public ::testing::WithParamInterface<std::tuple<Screen, WindowSize>> {
protected:
    /// Pixels in box (screen pixels, y down) within tolerance of colour.
    int CountColour(const engine::Rect& box, engine::Color colour, int tolerance, int width)
    {
        const std::vector<uint8_t> px = context_->ReadPixels();
        const int target[3] = {static_cast<int>(colour.r * 255), static_cast<int>(colour.g * 255),
                               static_cast<int>(colour.b * 255)};
        int n = 0;
        for (int y = std::max(0, static_cast<int>(box.yMin())); y < static_cast<int>(box.yMax()); ++y)
            for (int x = std::max(0, static_cast<int>(box.xMin())); x < std::min(width, static_cast<int>(box.xMax()));
                 ++x) {
                const uint8_t* p =
                    &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                n += std::abs(p[0] - target[0]) <= tolerance && std::abs(p[1] - target[1]) <= tolerance &&
                     std::abs(p[2] - target[2]) <= tolerance;
            }
        return n;
    }
    static engine::Rect BoxOf(const engine::Component& c)
    {
        return ScreenBox(*c.gameObject().GetComponent<engine::RectTransform>());
    }
};

std::filesystem::path ShotsDir()
{
    const char* dir = std::getenv("THRONG_HUD_SHOTS");
    std::filesystem::path path = dir && *dir ? dir : "hud_shots";
    std::filesystem::create_directories(path);
    return path;
}

TEST_P(BreaksScreenshotTest, TheScreenStaysInsideTheWindowWithNoOverlap)
{
    const auto [screen, size] = GetParam();
    THRONG_NEED_WINDOW(size.width, size.height);
    Boot({}, [screen](ABTestLoader& loader) {
        loader.HalfTimeConfig.UseHalfTime = screen == Screen::HalfTime;
        loader.HalfTimeConfig.UseMinionBoost = true; // the card with both answers
    });
    Match().GameStart();
    SpawnManager::Instance()->SpawnPlayerAdditionalFromRV(8);
    engine_->RunFrames(240); // crowds gather
    MinionManager& registry = *MinionManager::Instance();
    TimerManager& timer = *TimerManager::Instance();
    Draw();

    std::vector<Box> widgets;
    engine::Rect key;
    engine::Color keyColour;
    switch (screen) {
    case Screen::HalfTime: {
        timer.SetBaseTime(46);
        HalfTimeUIManager& halfTime = *HalfTimeUIManager::Instance();
        ASSERT_TRUE(engine_->RunUntil([&] { return halfTime.ContinueShown(); }, 60));
        engine_->RunFrames(20); // the card has bounced, continue has faded in
        ASSERT_TRUE(halfTime.halfTimeRef);
        EXPECT_NEAR(halfTime.halfTimeRef->GetComponent<engine::RectTransform>()->anchoredPosition.y, 190, 1);
        ASSERT_TRUE(halfTime.minionBoostButton->gameObject().activeInHierarchy());
        // The overlay stands over the HUD: its own widgets are the ones kept apart.
        CollectWidgets(halfTime.gameObject(), widgets);
        key = ScreenBox(*halfTime.halfTimeRef->GetComponent<engine::RectTransform>());
        keyColour = {1, 0.83f, 0.25f, 1}; // the card's gold rim and title
        break;
    }
    case Screen::ExtraTimeAtThree: {
        timer.SetBaseTime(1);
        ExtraTimeUIManager& offer = *ExtraTimeUIManager::Instance();
        ASSERT_TRUE(engine_->RunUntil([&] { return offer.countDownText->text == "3"; }, 30 * 4));
        engine_->RunFrames(8); // the count's punch settles
        EXPECT_TRUE(offer.rvButton->interactable);
        EXPECT_GT(offer.rvButtonImage->fillAmount, 0.5f);
        EXPECT_LT(offer.rvButtonImage->fillAmount, 0.7f);
        widgets = Widgets();
        key = BoxOf(*offer.rvButton);
        keyColour = {0.22f, 0.78f, 0.36f, 1}; // the take button
        // The referee's rendered picture shows in its frame: the white and the black of its striped shirt, the white
        // as the world's light leaves it (a cool grey-white, well apart from the sky behind it).
        engine::Rect stage = BoxOf(*offer.gameObject().GetComponentInChildren<engine::RawImage>());
        stage = {stage.x + stage.width * 0.1f, stage.y + stage.height * 0.1f, stage.width * 0.8f, stage.height * 0.8f};
        const float area = stage.width * stage.height;
        EXPECT_GT(static_cast<float>(CountColour(stage, {0.78f, 0.78f, 0.82f, 1}, 24, size.width)), area * 0.01f);
        EXPECT_GT(static_cast<float>(CountColour(stage, {0.06f, 0.06f, 0.07f, 1}, 24, size.width)), area * 0.03f);
        break;
    }
    case Screen::ResultsTimedOut:
    case Screen::ResultsKilled: {
        const bool killed = screen == Screen::ResultsKilled;
        int killer = 0;
        if (killed) {
            killer = registry.GetOrderedLeaderList()[0]->GetTeamID() == 1
                         ? 2
                         : registry.GetOrderedLeaderList()[0]->GetTeamID();
            registry.GetLeader(1)->Dead(killer);
        } else {
            Match().GameOver(false);
        }
        ASSERT_TRUE(engine_->RunUntil([] { return Hud().GameOverButtonActive(); }, 30 * 6));
        engine_->RunFrames(20); // the rows have slid in and the hint has faded in
        const GameOverScreenController& results = *Hud().CurrentGameoverScreen();
        EXPECT_EQ(results.GameOverTransitionText->text, killed ? "You've been killed!" : "Time's up!");
        widgets = Widgets();
        if (killed) {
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
        break;
    }
    }

    const std::filesystem::path shot = ShotsDir() / (std::string(Name(screen)) + "_" + size.name + ".png");
    ASSERT_TRUE(context_->SavePng(shot.string()));
    std::cout << "[BreaksScreenshotTest] " << shot.string() << "\n";

    EXPECT_GE(widgets.size(), 3u);
    const engine::Rect window(0, 0, static_cast<float>(size.width), static_cast<float>(size.height));
    for (const Box& b : widgets)
        EXPECT_TRUE(b.rect.xMin() >= -1 && b.rect.yMin() >= -1 && b.rect.xMax() <= window.xMax() + 1 &&
                    b.rect.yMax() <= window.yMax() + 1)
            << b.name << " leaves the window: " << b.rect.x << ", " << b.rect.y << ", " << b.rect.width << " x "
            << b.rect.height;
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j)
            EXPECT_FALSE(Overlap(widgets[i].rect, widgets[j].rect)) << widgets[i].name << " covers " << widgets[j].name;
    ASSERT_GT(key.width, 0) << "the key element is laid out";
    EXPECT_GT(CountColour(key, keyColour, 40, size.width), 30) << "the key element is drawn where it stands";
}

INSTANTIATE_TEST_SUITE_P(Windows, BreaksScreenshotTest,
                         ::testing::Combine(::testing::Values(Screen::HalfTime, Screen::ExtraTimeAtThree,
                                                              Screen::ResultsTimedOut, Screen::ResultsKilled),
                                            ::testing::Values(WindowSize{540, 960, "540x960"},
                                                              WindowSize{1080, 1920, "1080x1920"},
                                                              WindowSize{1920, 1080, "1920x1080"})),
                         [](const auto& param) {
                             std::string name =
                                 std::string(Name(std::get<0>(param.param))) + "_" + std::get<1>(param.param).name;
                             name[name.rfind('x')] = '_';
                             return name;
                         });

} // namespace
