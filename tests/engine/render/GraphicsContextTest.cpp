/*
 * Clears a small offscreen target in two colours with plain OpenGL calls, then checks that reading
 * back, reading one pixel and saving a PNG work on it. The colours differ by row, which shows up a
 * picture turned upside down.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/GraphicsContext.h"

namespace engine {
namespace {

TEST(GraphicsContext, OffscreenClearReadsBackAndSavesPng)
{
    auto ctx = GraphicsContext::CreateOffscreen(64, 32);
    if (!ctx)
        GTEST_SKIP() << "no OpenGL 3.3 context can be created on this machine";
    EXPECT_EQ(ctx->width(), 64);
    EXPECT_EQ(ctx->height(), 32);
    ctx->BindFrameTarget();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Paint the top rows green to check the read-back is top row first.
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts rows from the bottom, so y = 31 is the top one of 32.
    glScissor(0, 31, 64, 1);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    auto px = ctx->ReadPixels();
    ASSERT_EQ(px.size(), 64u * 32u * 4u);
    EXPECT_EQ(px[1], 255); // top-left green
    EXPECT_EQ(px[0], 0);
    // 64 pixels of 4 bytes make a row, so this is the red byte of the first pixel in row 5.
    EXPECT_EQ(px[64 * 4 * 5], 255); // row 5 red
    // Row 31 is the bottom one here; counted from below it would be the green row.
    GraphicsContext::Pixel p = ctx->ReadPixel(10, 31);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);

    auto path = std::filesystem::temp_directory_path() / "throng_render_ctx_test.png";
    EXPECT_TRUE(ctx->SavePng(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
}

} // namespace
} // namespace engine
