#include <gtest/gtest.h>

#include "engine/audio/IAudio.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

using HeadlessHostTest = MatchFixture;

// Headless runs go through the same render, UI and audio code as the window, with null back ends: the HUD is laid
// out and built into meshes every frame, the 3D scene is culled and batched, and sounds reach an audio service.
TEST_F(HeadlessHostTest, AMatchRunsThroughTheNullRendererUiAndAudio)
{
    Boot();
    Match().GameStart();
    engine_->RunFrames(30);
    ASSERT_TRUE(Match().GameRunning());

    ASSERT_NE(engine::UISystem::Current(), nullptr);
    const engine::UIFrameStats& ui = engine::UISystem::Current()->lastFrameStats();
    EXPECT_GT(ui.canvases, 0) << "the HUD's canvases were laid out";
    EXPECT_GT(ui.vertices, 0) << "and built into meshes";

    ASSERT_NE(engine::RenderSystem::Current(), nullptr);
    EXPECT_TRUE(engine::RenderSystem::Current()->renderer().IsNull());
    EXPECT_GT(engine::RenderSystem::Current()->stats().visible, 0) << "the scene was culled and batched";
    EXPECT_NE(engine::IAudio::Current(), nullptr);
}

} // namespace
