#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "game/match/LevelMapsManager.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

using GameSceneViewTest = MatchFixture;

// The home screen's view, rendered offscreen: the camera rig looks down on the city ahead of the player, so the
// upper half of the picture is streets and buildings. (The player starts at the map's edge, so what lies
// behind it, at the bottom of the picture, may be the clear colour around the map.)
TEST_F(GameSceneViewTest, TheRigShowsTheCityAroundThePlayer)
{
    auto context = engine::GraphicsContext::CreateOffscreen(320, 240);
    if (!context)
        GTEST_SKIP() << "no OpenGL on this machine";
    engine::RenderSystem render(*engine_, context.get());
    Boot();
    engine_->RunFrames(5);
    ASSERT_EQ(LevelMapsManager::Instance()->GetMapName(), "City");
    if (const char* shot = std::getenv("THRONG_MATCH_SCREENSHOT"))
        context->SavePng(shot);

    const engine::Color sky = Match().GetBackgroundColor();
    const std::vector<uint8_t> pixels = context->ReadPixels();
    ASSERT_EQ(pixels.size(), 320u * 240u * 4u);
    int skyPixels = 0, distinct = 0;
    uint8_t last[3] = {0, 0, 0};
    for (size_t i = 0; i < pixels.size() / 2; i += 4) { // top row first: the upper half
        const bool isSky = std::abs(pixels[i] - sky.r * 255) < 3 && std::abs(pixels[i + 1] - sky.g * 255) < 3 &&
                           std::abs(pixels[i + 2] - sky.b * 255) < 3;
        skyPixels += isSky ? 1 : 0;
        if (pixels[i] != last[0] || pixels[i + 1] != last[1] || pixels[i + 2] != last[2])
            ++distinct;
        last[0] = pixels[i], last[1] = pixels[i + 1], last[2] = pixels[i + 2];
    }
    EXPECT_LT(skyPixels, 320 * 120 / 20) << "the camera should look at the map, not past it";
    EXPECT_GT(distinct, 200) << "buildings and streets, not a flat fill";
}

} // namespace
