// The game's light seen in pixels: a warm sun over a cool sky, and walls that darken towards their foot.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Paths.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "game/arena/GameMeshes.h"
#include "game/arena/MapDressing.h"
#include "game/scenes/SceneSteps.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

class WorldLightTest : public engine::test::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        Paths::SetAssetsDir(THRONG_ASSETS_DIR);
        game::RegisterGameMeshes();
        game::steps::Sun(*scene);
        RenderSettings::Current().fogEnd = 0; // nothing but the light
    }
    MeshRenderer& Place(const char* mesh, Vec3 position, Vec3 scale)
    {
        GameObject& go = scene->CreateGameObject(mesh);
        go.transform().SetLocalPosition(position);
        go.transform().SetLocalScale(scale);
        return go.AddComponent<MeshRenderer>(MeshLibrary::Get(mesh), std::make_shared<Material>(Color::White()));
    }
    Camera& LookAt(Vec3 from, Vec3 at)
    {
        Camera& cam = MakeCamera(from);
        cam.transform().LookAt(at);
        return cam;
    }
};

TEST_F(WorldLightTest, TheSunIsWarmAndTheShadeCool)
{
    THRONG_NEED_GL();
    // The sun comes from above, -x and -z: a white cube's -z face is lit, its +x face in the shade.
    Place("cube", {0, 0, 0}, Vec3::One());
    Camera& cam = LookAt({3, 2.5f, -3}, {0, 0, 0});
    Frame();
    const auto lit = PixelAtWorld(cam, {0, 0, -0.5f});
    const auto shade = PixelAtWorld(cam, {0.5f, 0, 0});
    EXPECT_GT(shade.b, shade.r + 30) << "the ambient (the only light in the shade) is bluish";
    EXPECT_GT(lit.r - shade.r, lit.b - shade.b + 30) << "what the sun adds is warm";
    EXPECT_GT(lit.r + lit.g + lit.b, shade.r + shade.g + shade.b + 120) << "sun and shade tell apart at a glance";
}

TEST_F(WorldLightTest, AWallIsDarkerAtItsFootThanAtItsTop)
{
    THRONG_NEED_GL();
    // A 12 m block seen face on from the sunny side (-z); sample the wall between two columns of windows.
    game::MapBox box;
    box.kind = "building";
    box.height = 12;
    Place(game::LookOf(box).body, {0, 0, 0}, {12, 12, 12});
    Camera& cam = LookAt({0, 6, -30}, {0, 6, 0});
    Frame();
    const float between = -0.3f * 12; // the gap between the first and second column of windows
    const auto foot = PixelAtWorld(cam, {between, 0.15f, -6});
    const auto top = PixelAtWorld(cam, {between, 11.5f, -6});
    const int footSum = foot.r + foot.g + foot.b, topSum = top.r + top.g + top.b;
    EXPECT_LT(footSum, topSum * 0.8) << "foot " << footSum << ", top " << topSum;
    EXPECT_GT(footSum, 60) << "darkened, not black";
}

} // namespace
