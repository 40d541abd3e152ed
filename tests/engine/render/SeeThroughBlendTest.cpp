// See-through solids over what lies behind them: drawn after everything opaque, and blended only once per
// pixel (their nearest surface) whatever order they were made in.

#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

using SeeThroughBlend = RenderFixture;

bool Near(GraphicsContext::Pixel p, int r, int g, int b, int tolerance = 14)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

TEST_F(SeeThroughBlend, OnlyTheNearestSeeThroughSurfaceBlendsWhateverTheOrder)
{
    THRONG_NEED_GL();
    Camera& cam = MakeCamera({0, 0, -5});
    cam.clearColor = Color(0, 0, 0);
    MakeBox({0, 0, 4}, Color(1, 0, 0));
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near made first" : "far made first");
        auto glass = [&](float z, Color c) -> MeshRenderer& {
            MeshRenderer& r = MakeBox({0, 0, z}, c);
            r.material = r.material->TransparentVariant(0.5f);
            return r;
        };
        MeshRenderer* nearGlass = nullptr;
        MeshRenderer* farGlass = nullptr;
        if (nearFirst) {
            nearGlass = &glass(0, Color(0, 1, 0));
            farGlass = &glass(2, Color(0, 0, 1));
        } else {
            farGlass = &glass(2, Color(0, 0, 1));
            nearGlass = &glass(0, Color(0, 1, 0));
        }
        Frame();
        // Half the near green over the red behind; the far glass between them is hidden by the near one.
        EXPECT_TRUE(Near(PixelAtWorld(cam, {0, 0, 0}), 128, 128, 0));
        nearGlass->gameObject().Destroy();
        farGlass->gameObject().Destroy();
        Frame();
    }
}

TEST_F(SeeThroughBlend, TintAlphaFadesAnOpaqueMaterialAndLiftsASeeThroughOne)
{
    THRONG_NEED_GL();
    Camera& cam = MakeCamera({0, 0, -5});
    cam.clearColor = Color(0, 0, 0);
    // Made before the red box behind it, so an opaque draw in creation order would hide the red.
    MeshRenderer& front = MakeBox({0, 0, 0}, Color(0, 1, 0));
    MakeBox({0, 0, 2}, Color(1, 0, 0));
    front.tint.a = 0.5f;
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld(cam, {0, 0, 0}), 128, 128, 0)) << "blended over the red";

    // A see-through material (alpha 0.5) with a tint alpha of 3 draws at the capped opacity of 1.
    front.material = front.material->TransparentVariant(0.5f);
    front.tint.a = 3;
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld(cam, {0, 0, 0}), 0, 255, 0));
    front.tint.a = 1;
    Frame();
    EXPECT_TRUE(Near(PixelAtWorld(cam, {0, 0, 0}), 128, 128, 0));
}

} // namespace
} // namespace engine::test
