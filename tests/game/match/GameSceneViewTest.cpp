#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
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

    const engine::Color sky = Match().Camera().GetBackgroundColor();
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

// Distant people are drawn with a low-detail stand-in. At the game's camera at rest nobody is that far, so the
// picture at the default view must be what full detail draws, at the landscape and the portrait window
// sizes; zoomed all the way out, the far ones do switch, and change the picture only where they stand.
TEST_F(GameSceneViewTest, LowDetailLeavesTheDefaultViewAsItWas)
{
    engine_->scenes().sceneLoaded.Add([](engine::Scene&) {
        if (game::SpawnManager* spawner = game::SpawnManager::Instance())
            spawner->SetPopulationScale(1); // the real crowd: the view is full of people
    });
    Boot();
    Match().GameStart();
    engine_->RunFrames(10 * 30);
    // The rig over the biggest opponent's crowd: a busy view, from the camera at rest.
    game::MinionManager& registry = *game::MinionManager::Instance();
    for (game::MinionLeader* leader : registry.GetOrderedLeaderList())
        if (leader->GetTeamID() != 1) {
            Match().Camera().SetFollowCamTarget(&leader->transform());
            break;
        }
    engine_->RunFrames(60);
    engine::RenderSettings& settings = engine::RenderSettings::Current();
    const float saved = settings.lowDetailBelowPixels;
    struct Shot {
        std::vector<uint8_t> pixels;
        engine::RenderStats stats;
    };
    int farLowDetail = 0; // people drawn in low detail at the far zoom, over both windows
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{489, 870}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        auto context = engine::GraphicsContext::CreateOffscreen(w, h);
        if (!context)
            GTEST_SKIP() << "no OpenGL on this machine";
        engine::RenderSystem render(*engine_, context.get());
        auto shoot = [&](float pixels) {
            settings.lowDetailBelowPixels = pixels;
            render.renderer().RenderFrame(); // the same frame each time: nothing steps in between
            return Shot{context->ReadPixels(), render.stats()};
        };
        auto differing = [](const Shot& a, const Shot& b) {
            size_t n = 0;
            for (size_t i = 0; i < a.pixels.size(); i += 4)
                n += std::abs(a.pixels[i] - b.pixels[i]) > 2 || std::abs(a.pixels[i + 1] - b.pixels[i + 1]) > 2 ||
                             std::abs(a.pixels[i + 2] - b.pixels[i + 2]) > 2
                         ? 1
                         : 0;
            return n;
        };
        Match().Zoom().SetCameraZoomInit(0);
        const Shot full = shoot(0), low = shoot(saved);
        EXPECT_GT(full.stats.visible, 15) << "a crowd and its street in view";
        EXPECT_EQ(low.stats.lowDetail, 0);
        EXPECT_EQ(differing(full, low), 0u);

        Match().Zoom().SetCameraZoomInit(1500); // the farthest the crowd's growth takes the camera
        const Shot farFull = shoot(0), farLow = shoot(saved);
        farLowDetail += farLow.stats.lowDetail; // the tall window's people may all stand near enough
        EXPECT_LT(differing(farFull, farLow), farFull.pixels.size() / 4 / 100) << "under 1% of the picture";
        Match().Zoom().SetCameraZoomInit(0);
    }
    EXPECT_GT(farLowDetail, 0) << "the far zoom draws some people in low detail";
    settings.lowDetailBelowPixels = saved;
}

} // namespace
