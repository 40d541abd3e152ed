#include <gtest/gtest.h>

#include <set>

#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "game/arena/DemoCity.h"
#include "tests/engine/render/RenderFixture.h"

using namespace game;

namespace {

using DemoCityTest = engine::test::RenderFixture;

TEST_F(DemoCityTest, ShowsACrowdFromItsMainCamera)
{
    BuildDemoCity(*scene, 300);
    ASSERT_NE(engine::Camera::main(), nullptr);
    engine->RunFrames(3);
    engine::NullRenderer null;
    null.RenderFrame();
    EXPECT_GT(null.stats().visible, 100);
    EXPECT_GT(null.stats().culled, 0);
    // On the fixture's 160 x 120 screen most people are a few pixels tall: low detail, without shadows.
    EXPECT_GT(null.stats().shadows + null.stats().lowDetail, 50);
    EXPECT_GT(null.stats().shadows, 0);
    if (system) {
        Frame();
        auto px = context->ReadPixels();
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < px.size(); i += 4 * 7)
            colours.insert(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
        EXPECT_GT(colours.size(), 20u); // a city, not a clear screen
    }
}

} // namespace
