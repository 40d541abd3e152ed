// The gallery drawn offscreen: every map gives its five views, and none of them shows the void (the camera's
// clear colour) over more than 5 % of the picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "Gallery.h"
#include "tests/game/support/FreshDataDir.h"

namespace {

TEST(GalleryTest, EveryMapGivesItsViewsWithNoVoid)
{
    sim::GalleryOptions options;
    options.dir = game::test::FreshDataDirPath("gallery");
    options.width = 320;
    options.height = 180;
    const std::vector<sim::GalleryView> views = sim::RenderGallery(options);
    if (views.empty())
        GTEST_SKIP() << "no offscreen GL context here";
    std::map<std::string, int> perMap;
    for (const sim::GalleryView& v : views) {
        ++perMap[v.map];
        EXPECT_TRUE(std::filesystem::exists(v.file)) << v.file;
        EXPECT_LE(v.clearShare, 0.05) << v.map << " " << v.name << " shows the void";
    }
    for (const std::string& map : options.maps)
        EXPECT_EQ(perMap[map], 5) << map;
    std::filesystem::remove_all(options.dir);
}

} // namespace
