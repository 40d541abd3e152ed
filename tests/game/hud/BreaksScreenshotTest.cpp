// The overlays drawn offscreen at a phone's, a large phone's and a desktop's window size: the half-time card
// once it has landed and the extra-time offer at count 3 with its rendered referee. Each screen's widgets stay
// inside the window and apart, and its key element is drawn where it stands, and none of the match's pointers
// or the player's "YOU" shows over it until the match resumes.
// The screenshots go to $THRONG_HUD_SHOTS (default: hud_shots/ in the working folder).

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
#include "game/crowd/LeaderMarker.h"
#include "game/crowd/MinionLeader.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/ui/ExtraTimeUIManager.h"
#include "game/ui/HalfTimeUIManager.h"
#include "tests/game/hud/HudFixture.h"

using namespace game;

namespace {

enum class Screen { HalfTime, ExtraTimeAtThree };
const char* Name(Screen s)
{
    switch (s) {
    case Screen::HalfTime:
        return "halftime";
    case Screen::ExtraTimeAtThree:
        return "extratime_3";
    }
    return "";
}

class BreaksScreenshotTest : public HudFixture, public ::testing::WithParamInterface<std::tuple<Screen, WindowSize>> {};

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
    engine_->RunFrames(2);
    const size_t pointersInPlay = Pointers().size();
    const LeaderMarker* marker = registry.GetLeader(1)->gameObject().GetComponent<LeaderMarker>();
    ASSERT_TRUE(marker && marker->label() && Visible(*marker->label()));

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
    }

    const std::filesystem::path shot = ShotsDir() / (std::string(Name(screen)) + "_" + size.name + ".png");
    ASSERT_TRUE(context_->SavePng(shot.string()));
    std::cout << "[BreaksScreenshotTest] " << shot.string() << "\n";

    for (const Box& pointer : Pointers())
        ADD_FAILURE() << pointer.name << " shows over the break at " << pointer.rect.x << ", " << pointer.rect.y;
    EXPECT_FALSE(Visible(*marker->label())) << "the player's label shows over the break";
    EXPECT_GE(widgets.size(), 3u);
    ExpectInsideAndApart(widgets, size.width, size.height);
    ASSERT_GT(key.width, 0) << "the key element is laid out";
    EXPECT_GT(CountColour(key, keyColour, 40, size.width), 30) << "the key element is drawn where it stands";

    // Continuing after half time or taking extra time brings them back.
    if (screen == Screen::HalfTime)
        HalfTimeUIManager::Instance()->CALLBACK_BUTTON_HalfTimeClick();
    else
        ExtraTimeUIManager::Instance()->TakeExtraTimeClick();
    EXPECT_TRUE(engine_->RunUntil([&] { return !timer.IsPaused(); }, 30 * 10));
    engine_->RunFrames(2);
    EXPECT_TRUE(Visible(*marker->label()));
    EXPECT_EQ(Pointers().empty(), pointersInPlay == 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, BreaksScreenshotTest,
                         ::testing::Combine(::testing::Values(Screen::HalfTime, Screen::ExtraTimeAtThree),
                                            ScreenshotSizes()),
                         [](const auto& param) {
                             std::string name =
                                 std::string(Name(std::get<0>(param.param))) + "_" + std::get<1>(param.param).name;
                             name[name.rfind('x')] = '_';
                             return name;
                         });

} // namespace
