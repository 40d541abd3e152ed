#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/render/DebugDraw.h"

namespace engine::test {
namespace {

bool Near(GraphicsContext::Pixel p, int r, int g, int b, int tolerance = 8)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

using DebugDrawRender = RenderFixture;

// A triangle on the ground, seen from straight above: drawn where the camera projects it, not elsewhere, and
// gone the frame after, since the batch is cleared once drawn.
TEST_F(DebugDrawRender, TriangleIsDrawnWhereProjectedAndClearedAfterTheFrame)
{
    THRONG_NEED_GL();
    Camera& cam = MakeCamera({0, 10, 0}, Quat::AngleAxis(90, Vec3::Right()));
    DebugDraw::Main().AddTriangle({-2, 0, -2}, {2, 0, -2}, {0, 0, 2}, Color(1, 0, 0));
    DebugDraw::Main().AddLine({-3, 0, 3}, {3, 0, 3}, Color(0, 1, 0));
    Frame();

    EXPECT_TRUE(Near(PixelAtWorld(cam, {0, 0, -1}), 255, 0, 0));
    EXPECT_TRUE(Near(PixelAtWorld(cam, {1.8f, 0, 1.8f}), 0, 0, 255)); // beside the slanted edge
    EXPECT_TRUE(Near(PixelAtWorld(cam, {0, 0, 3}), 0, 255, 0));
    EXPECT_TRUE(DebugDraw::Main().empty());

    Frame();
    EXPECT_TRUE(Near(PixelAtWorld(cam, {0, 0, -1}), 0, 0, 255));
}

} // namespace
} // namespace engine::test
