// The pause menu over a running match, drawn offscreen at a phone's, a large phone's and a desktop's window
// size: its widgets stay inside the window and apart, and the resume button is drawn green where it stands.
// The screenshots go to $THRONG_HUD_SHOTS (default: hud_shots/ in the working folder).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/ui/PauseMenu.h"
#include "tests/game/hud/HudFixture.h"

using namespace game;

namespace {

class PauseScreenshotTest : public HudFixture, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(PauseScreenshotTest, TheMenuStaysInsideTheWindowWithNoOverlap)
{
    const WindowSize size = GetParam();
    THRONG_NEED_WINDOW(size.width, size.height);
    Boot({{"SoundConfig", {{"isEnabled", true}}}}); // the menu with all three rows
    Match().GameStart();
    engine_->RunFrames(60);
    PauseMenu* menu = engine_->scenes().ActiveScene()->FindObjectOfType<PauseMenu>();
    ASSERT_NE(menu, nullptr);
    Draw();
    menu->Pause();
    engine_->RunFrames(2);
    ASSERT_TRUE(menu->IsPaused());

    const std::filesystem::path shot = ShotsDir() / (std::string("pause_") + size.name + ".png");
    ASSERT_TRUE(context_->SavePng(shot.string()));
    std::cout << "[PauseScreenshotTest] " << shot.string() << "\n";

    std::vector<Box> widgets;
    CollectWidgets(*menu->references.Popup, widgets);
    EXPECT_GE(widgets.size(), 4u); // the title and the three rows
    ExpectInsideAndApart(widgets, size.width, size.height);
    const engine::Rect resume = BoxOf(*menu->references.ResumeButton);
    EXPECT_GT(CountColour(resume, {0.24f, 0.83f, 0.38f, 1}, 40, size.width), resume.width * resume.height / 4)
        << "the resume button is drawn where it stands";
}

INSTANTIATE_TEST_SUITE_P(Windows, PauseScreenshotTest, ScreenshotSizes(),
                         [](const ::testing::TestParamInfo<WindowSize>& param) {
                             std::string name = param.param.name;
                             name[name.find('x')] = '_';
                             return name;
                         });

} // namespace
