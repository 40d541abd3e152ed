// The home screen and its settings popup drawn offscreen at a phone's, a large phone's and a desktop's window
// size: every widget inside the window and none over another; the play button is drawn green where it stands.
// The screenshots go to $THRONG_HUD_SHOTS (default: hud_shots/ in the working folder).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"
#include "game/match/IncrementalManager.h"
#include "game/ui/HomeManager.h"
#include "game/ui/IncrementalPanel.h"
#include "game/ui/SoundToggleButton.h"
#include "game/ui/TooExpensivePanel.h"
#include "game/ui/UISettings.h"
#include "game/ui/UpgradeMenu.h"
#include "tests/game/home/HomeShotFixture.h"

using namespace game;

namespace {

using HomeScreenshotTest = HomeShotFixture;

TEST_P(HomeScreenshotTest, HomeAndSettingsFitTheWindowWithNoOverlap)
{
    const WindowSize size = GetParam();
    THRONG_NEED_WINDOW(size.width, size.height);
    Boot({{"SoundConfig", {{"isEnabled", true}}}});
    ASSERT_TRUE(Match().IsOnHome());
    HomeManager& home = *HomeManager::Instance();
    Draw();
    engine_->RunFrames(3);
    Shoot("home");
    CheckLayout(nullptr, 4);

    // The play button is green where it stands.
    const engine::Rect play =
        ScreenBox(*home.references.PlayButton->gameObject().GetComponent<engine::RectTransform>());
    const std::vector<uint8_t> px = context_->ReadPixels();
    int green = 0;
    for (int y = static_cast<int>(play.yMin()); y < static_cast<int>(play.yMax()); ++y)
        for (int x = static_cast<int>(play.xMin()); x < static_cast<int>(play.xMax()); ++x) {
            const uint8_t* p =
                &px[(static_cast<size_t>(y) * static_cast<size_t>(size.width) + static_cast<size_t>(x)) * 4];
            green += p[1] > 150 && p[0] < 120 && p[2] < 140;
        }
    EXPECT_GT(green, static_cast<int>(play.width * play.height / 4)) << "the play button should be drawn green";

    home.references.SettingsButton->Press();
    UISettings& settings = *home.references.Settings;
    ASSERT_TRUE(settings.IsOpen());
    engine_->RunFrames(2);
    Shoot("settings");
    CheckLayout(settings.references.SettingPopup.Get(), 4);
}

// After a finished match the upgrade tabs show, one of each state (a price the balance cannot pay, a video
// level, a price it can pay, the maxed level), beside every other widget of the home screen; a purchase's
// burst of sparks is drawn over its tab.
TEST_P(HomeScreenshotTest, UpgradeTabsAndTheBalanceFitTheWindowWithNoOverlap)
{
    const WindowSize size = GetParam();
    THRONG_NEED_WINDOW(size.width, size.height);
    const int levels[4] = {2, 9, 2, 11};
    for (int i = 0; i < 4; ++i)
        BinaryPrefs::SetInt(IncrementalManager::LevelKey(static_cast<Upgrade>(i)), levels[i]);
    sdk_->SetGameCount(1);
    Boot({{"SoundConfig", {{"isEnabled", true}}}, {"GeneralOptimisationConfig", {{"isCrowdSizeTabEnabled", true}}}});
    Match().Population().SetPopulationCurrency(450);
    UpgradeMenu& menu = *UpgradeMenu::Instance();
    Draw();
    engine_->RunFrames(20);
    Shoot("home_upgrades");
    CheckLayout(nullptr, 10);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Visible(menu.Panel(static_cast<Upgrade>(i))->gameObject())) << i;
    EXPECT_TRUE(Visible(*menu.Panel(Upgrade::Magnet)->references.RVIcon));
    EXPECT_TRUE(Visible(*menu.Panel(Upgrade::Offline)->references.MaxLevel));
    EXPECT_EQ(menu.references.Counter->PopulationCurrency->text, "X 450");

    menu.Panel(Upgrade::Katamari)->references.BuyButton->Press();
    engine_->RunFrames(4);
    Shoot("home_upgrade_bought");
    EXPECT_EQ(IncrementalManager::Instance()->KatamariLevel(), 3);

    // A price above the balance opens the too-expensive popup.
    menu.Panel(Upgrade::Crowd)->references.BuyButton->Press();
    TooExpensivePanel& popup = *menu.references.TooExpensive;
    ASSERT_TRUE(popup.IsOpen());
    engine_->RunFrames(2);
    Shoot("home_too_expensive");
    CheckLayout(popup.references.TooExpensivePanel.Get(), 1);
}

// Esc opens and closes the settings on the home screen; the switches in the popup change what is stored.
TEST_P(HomeScreenshotTest, EscapeOpensTheSettingsAndTheSwitchesToggle)
{
    if (GetParam().width != 540)
        GTEST_SKIP() << "one size is enough for the behaviour";
    Boot({{"SoundConfig", {{"isEnabled", true}}}});
    HomeManager& home = *HomeManager::Instance();
    UISettings& settings = *home.references.Settings;
    engine_->RunFrames(2);
    // A key press and release as the window's pump feeds them: inside the frame's input phase.
    auto escape = [this] {
        for (bool down : {true, false}) {
            const auto hook = engine_->AddHook(engine::FramePhase::Input,
                                               [down] { engine::Input::FeedKey(engine::Key::Escape, down); });
            engine_->RunFrames(1);
            engine_->RemoveHook(hook);
        }
    };
    escape();
    ASSERT_TRUE(settings.IsOpen());

    const bool vibration = Match().Haptics().Vibrations();
    home.references.VibrationButton->Press();
    EXPECT_NE(Match().Haptics().Vibrations(), vibration);
    EXPECT_EQ(settings.references.VibrationText->text,
              engine::Localization::Get(Match().Haptics().Vibrations() ? "_VIBRATION_ON" : "_VIBRATION_OFF"));

    auto* toggle = settings.references.SettingPopup->GetComponentInChildren<SoundToggleButton>();
    ASSERT_NE(toggle, nullptr);
    const bool sound = SoundToggleButton::IsSoundEnabled();
    toggle->button->Press();
    EXPECT_NE(SoundToggleButton::IsSoundEnabled(), sound);
    EXPECT_EQ(toggle->text->text, SoundToggleButton::IsSoundEnabled() ? "Sound on" : "Sound off");

    escape();
    EXPECT_FALSE(settings.IsOpen());
    home.references.PlayButton->Press();
    EXPECT_TRUE(Match().GameRunning() || !Match().IsOnHome());
}

INSTANTIATE_TEST_SUITE_P(Windows, HomeScreenshotTest, kHomeWindows, HomeWindowName);

} // namespace
