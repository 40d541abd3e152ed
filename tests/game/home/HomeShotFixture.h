#pragma once
// The home screen's screenshot tests at a phone's, a large phone's and a desktop's window size: Shoot writes
// what the window shows to $THRONG_HUD_SHOTS (default: hud_shots/ in the working folder) as
// <name>_<size>.png, and CheckLayout keeps widgets inside the window and apart.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/game/hud/HudFixture.h"

class HomeShotFixture : public HudFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void Shoot(const std::string& name)
    {
        const std::filesystem::path shot = ShotsDir() / (name + "_" + GetParam().name + ".png");
        ASSERT_TRUE(context_->SavePng(shot.string()));
        std::cout << "[" << ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() << "] "
                  << shot.string() << "\n";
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
        ExpectInsideAndApart(widgets, GetParam().width, GetParam().height);
    }
};

inline const auto kHomeWindows = ScreenshotSizes();

inline std::string HomeWindowName(const ::testing::TestParamInfo<WindowSize>& param)
{
    std::string name = param.param.name;
    name[name.find('x')] = '_';
    return name;
}
