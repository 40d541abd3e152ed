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
#include "game/progression/TimeController.h"
#include "game/skins/Inventory.h"
#include "game/skins/SkinUnlocker.h"
#include "game/ui/HomeManager.h"
#include "game/ui/HomeOffers.h"
#include "game/ui/IncrementalPanel.h"
#include "game/ui/SoundToggleButton.h"
#include "game/ui/TooExpensivePanel.h"
#include "game/ui/UISettings.h"
#include "game/ui/UpgradeMenu.h"
#include "tests/game/hud/HudFixture.h"

using namespace game;

namespace {

struct WindowSize {
    int width, height;
    const char* name;
};

class HomeScreenshotTest : public HudFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void Shoot(const std::string& name)
    {
        const char* dir = std::getenv("THRONG_HUD_SHOTS");
        std::filesystem::path path = dir && *dir ? dir : "hud_shots";
        std::filesystem::create_directories(path);
        const std::filesystem::path shot = path / (name + "_" + GetParam().name + ".png");
        ASSERT_TRUE(context_->SavePng(shot.string()));
        std::cout << "[HomeScreenshotTest] " << shot.string() << "\n";
    }

    // Inside the window and apart, for the widgets under root (all of them when null).
    void CheckLayout(const engine::GameObject* root, size_t atLeast)
    {
        std::vector<Box> widgets;
        if (root)
            CollectWidgets(*root, widgets);
        else
            widgets = Widgets();
        EXPECT_GE(widgets.size(), atLeast);
        const WindowSize size = GetParam();
        for (const Box& b : widgets)
            EXPECT_TRUE(b.rect.xMin() >= -1 && b.rect.yMin() >= -1 && b.rect.xMax() <= size.width + 1 &&
                        b.rect.yMax() <= size.height + 1)
                << b.name << " leaves the window: " << b.rect.x << ", " << b.rect.y << ", " << b.rect.width << " x "
                << b.rect.height;
        for (size_t i = 0; i < widgets.size(); ++i)
            for (size_t j = i + 1; j < widgets.size(); ++j)
                EXPECT_FALSE(Overlap(widgets[i].rect, widgets[j].rect))
                    << widgets[i].name << " covers " << widgets[j].name;
    }
};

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
    Match().SetPopulationCurrency(450);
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

    const bool vibration = Match().Vibrations();
    home.references.VibrationButton->Press();
    EXPECT_NE(Match().Vibrations(), vibration);
    EXPECT_EQ(settings.references.VibrationText->text,
              engine::Localization::Get(Match().Vibrations() ? "_VIBRATION_ON" : "_VIBRATION_OFF"));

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

// The offers' column with both offers open beside the rest of the home screen, then a skin toast over it:
// all inside the window and apart (the toast is checked on its own: it covers what is under the title while
// it shows).
TEST_P(HomeScreenshotTest, OffersAndSkinToastFitTheWindowWithNoOverlap)
{
    const WindowSize size = GetParam();
    THRONG_NEED_WINDOW(size.width, size.height);
    SkinUnlocker::Clear();
    BinaryPrefs::SetDouble(TimeController::kLastLogin, TimeController::SystemLocalNow() - 3.0 / 24);
    BinaryPrefs::SetInt(GameConstants::OfflineIncrement, 3);
    Boot({{"SoundConfig", {{"isEnabled", true}}}});
    HomeOffers& offers = *HomeOffers::Instance();
    Draw();
    engine_->RunFrames(60);
    ASSERT_TRUE(offers.references.RVPanel->activeInHierarchy());
    ASSERT_TRUE(offers.references.OfflinePanel->activeInHierarchy());
    EXPECT_EQ(offers.references.OfflineStarCount->text, "+60");
    Shoot("home_offers");
    CheckLayout(nullptr, 10);

    SkinUnlocker::SkinUnlocked(Inventory::ForTeam(4));
    engine_->RunFrames(30);
    ASSERT_EQ(offers.ShownSkin(), Inventory::ForTeam(4).Id);
    Shoot("home_skin_toast");
    CheckLayout(offers.references.SkinUnlockObject.Get(), 1);
    SkinUnlocker::Clear();
}

INSTANTIATE_TEST_SUITE_P(Windows, HomeScreenshotTest,
                         ::testing::Values(WindowSize{540, 960, "540x960"}, WindowSize{1080, 1920, "1080x1920"},
                                           WindowSize{1920, 1080, "1920x1080"}),
                         [](const ::testing::TestParamInfo<WindowSize>& param) {
                             std::string name = param.param.name;
                             name[name.find('x')] = '_';
                             return name;
                         });

} // namespace
