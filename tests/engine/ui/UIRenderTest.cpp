// Canvases drawn offscreen and read back: what a graphic covers on screen, to the pixel.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <utility>

#include "UITestScene.h"
#include "engine/render/GraphicsContext.h"
#include "engine/ui/GLUIRenderer.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

constexpr int kW = 200, kH = 100;

class UIRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = GraphicsContext::CreateOffscreen(kW, kH);
        if (!context)
            GTEST_SKIP() << "no OpenGL 3.3 context can be created on this machine";
        auto renderer = std::make_unique<GLUIRenderer>();
        ASSERT_TRUE(renderer->Ok());
        world = std::make_unique<UITestScene>(Vec2{kW, kH}, std::move(renderer));
    }

    std::vector<uint8_t> Draw()
    {
        context->BindFrameTarget();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        world->ui.Render();
        return context->ReadPixels();
    }
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y)
    {
        return &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
    }
    static bool Lit(const uint8_t* p) { return p[0] > 8 || p[1] > 8 || p[2] > 8; }

    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<UITestScene> world; // after the context: its GL objects go first
};

struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    float amount;
    std::function<bool(int x, int y)> covered; // pixel of the 100 x 50 image at (50, 25)
};

TEST_F(UIRenderTest, FilledImageCoversExactlyItsFillAmount)
{
    const FillCase cases[] = {
        {"horizontal from the left, half", Image::FillMethod::Horizontal, Image::Left, 0.5f,
         [](int x, int) { return x < 100; }},
        {"horizontal from the right, a quarter", Image::FillMethod::Horizontal, Image::Right, 0.25f,
         [](int x, int) { return x >= 125; }},
        {"vertical from the bottom, half", Image::FillMethod::Vertical, Image::Bottom, 0.5f,
         [](int, int y) { return y >= 50; }},
        {"radial from the bottom clockwise, half", Image::FillMethod::Radial360, Image::Origin360Bottom, 0.5f,
         [](int x, int) { return x < 100; }},
        {"radial from the bottom clockwise, a quarter", Image::FillMethod::Radial360, Image::Origin360Bottom, 0.25f,
         [](int x, int y) { return x < 100 && y >= 50; }},
        {"nothing", Image::FillMethod::Horizontal, Image::Left, 0.0f, [](int, int) { return false; }},
    };
    Canvas& canvas = world->MakeCanvas();
    Image& image = world->MakeImage(canvas, Rect(50, 25, 100, 50), Color(1, 0, 0, 1));
    image.type = Image::Type::Filled;
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        const auto px = Draw();
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= 50 && x < 150 && y >= 25 && y < 75 && c.covered(x, y);
                const uint8_t* p = At(px, x, y);
                // Pixels a cut edge crosses diagonally may be partly covered; the cases keep edges on pixel lines.
                if (inside != (p[0] == 255 && p[1] == 0 && p[2] == 0) || (!inside && Lit(p)))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(UIRenderTest, RoundedCornersAreCutAndMasksClipTheirChildren)
{
    Canvas& canvas = world->MakeCanvas();
    Image& rounded = world->MakeImage(canvas, Rect(10, 10, 60, 60), Color(0, 1, 0, 1));
    rounded.cornerRadius = 20;
    GameObject& mask = world->MakeNode(canvas, Rect(100, 20, 40, 40), "mask");
    mask.AddComponent<RectMask>();
    // Twice the mask's size, centred on it: only the mask's rect may show.
    world->MakeImage(*mask.GetComponent<RectTransform>(), Rect(-20, -20, 80, 80), Color(0, 0, 1, 1));

    const auto px = Draw();
    EXPECT_FALSE(Lit(At(px, 11, 11)));  // the rounded corner is cut
    EXPECT_EQ(At(px, 40, 40)[1], 255);  // its middle is filled
    EXPECT_EQ(At(px, 40, 11)[1], 255);  // the middle of an edge is straight
    EXPECT_EQ(At(px, 120, 40)[2], 255); // the child inside the mask
    for (auto [x, y] : {std::pair{90, 40}, {150, 40}, {120, 10}, {120, 70}})
        EXPECT_FALSE(Lit(At(px, x, y))) << x << "," << y; // the child outside the mask
}

TEST_F(UIRenderTest, TextIsDrawnInsideItsRectOnly)
{
    Canvas& canvas = world->MakeCanvas();
    const Rect box(20, 20, 120, 60);
    Text& text = world->MakeNode(canvas, box, "text").AddComponent<Text>();
    text.text = "Hello <color=#FF0000>crowd</color> <b>and</b> everyone else on the street";
    text.fontSize = 18;
    text.alignment = TextAnchor::MiddleCenter;

    const auto px = Draw();
    int inside = 0, outside = 0, red = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = At(px, x, y);
            if (!Lit(p))
                continue;
            if (box.Contains({x + 0.5f, y + 0.5f})) {
                ++inside;
                red += p[0] > 200 && p[1] < 40 ? 1 : 0;
            } else
                ++outside;
        }
    EXPECT_GT(inside, 200);
    EXPECT_GT(red, 20); // the <color> run
    EXPECT_EQ(outside, 0);

    // Best fit grows a short text up to the largest size that still fits.
    text.text = "Hi";
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 10;
    text.resizeTextMaxSize = 200;
    Draw();
    EXPECT_GT(text.cachedFontSize(), 30);
    EXPECT_LE(text.cachedFontSize(), 60);
}

} // namespace
} // namespace engine::test
