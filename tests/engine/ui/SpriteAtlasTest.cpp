// SVG art rasterised into the sprite atlas: sharp at the scale asked for, again when the scale changes, and a
// broken or missing file fails soft (that sprite draws as plain colour, the others are unaffected).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SvgRasterizer.h"

namespace engine::test {
namespace {

// The circle spans x 14 to 26 and y 4 to 16 of the 40 by 20 picture, so a sample near the left
// edge is red and one in the middle is blue.
const char* kDot = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
  <rect width="40" height="20" fill="#ff0000"/><circle cx="20" cy="10" r="6" fill="#0000ff"/></svg>)";

// Returns the four RGBA bytes at a fraction of the region's size. For a region 40 wide, fx 0.05 is
// 2 texels from its left side. Rows are kPageSize texels wide, whatever the region's width. Keep
// fx and fy below 1, since 1 lands just past the region, and use it only on an atlas that holds
// pixels.
const uint8_t* Texel(const SpriteAtlas& atlas, const SpriteAtlas::Region& r, float fx, float fy)
{
    const int x = static_cast<int>(r.texels.x + fx * r.texels.width);
    const int y = static_cast<int>(r.texels.y + fy * r.texels.height);
    return &atlas.pages()[static_cast<size_t>(r.page)].rgba[(static_cast<size_t>(y) * SpriteAtlas::kPageSize + x) * 4];
}

TEST(SpriteAtlas, RasterisesAtTheScaleAskedAndAgainWhenItChanges)
{
    SpriteAtlas atlas(SvgRasterizer::CreateLibrsvg());
    // The returned entry number stays usable across scale changes: the test resolves the same one
    // at scale 1 and at scale 2.
    const int dot = atlas.AddSource("dot", kDot, {40, 20}, {8, 4, 8, 4});
    atlas.EnsureScale(1);
    const SpriteAtlas::Region* r = atlas.Resolve(dot);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->texels.width, 40);
    EXPECT_EQ(r->texels.height, 20);
    const uint8_t* edge = Texel(atlas, *r, 0.05f, 0.5f);
    EXPECT_TRUE(edge[0] > 240 && edge[2] < 16 && edge[3] == 255) << "red at the edge";
    const uint8_t* centre = Texel(atlas, *r, 0.5f, 0.5f);
    EXPECT_TRUE(centre[2] > 240 && centre[0] < 16) << "blue in the middle";
    EXPECT_EQ(atlas.rasterizations(), 1);

    atlas.EnsureScale(1.01f); // rounds up to the next step: 1.125
    // The count adds up over the atlas's life: the one source was drawn at scale 1 and again at
    // 1.125.
    EXPECT_EQ(atlas.rasterizations(), 2);
    atlas.EnsureScale(1.1f);
    EXPECT_EQ(atlas.rasterizations(), 2) << "the same step: nothing to do";
    atlas.EnsureScale(2); // a high-DPI screen
    // Resolved anew because the region belongs to a scale: the width goes from 40 to 80 texels and
    // the first border from 8 to 16.
    r = atlas.Resolve(dot);
    EXPECT_EQ(r->texels.width, 80);
    EXPECT_FLOAT_EQ(r->borderTexels[0], 16);
    EXPECT_FLOAT_EQ(r->pixelsPerUnit, 200) << "borders keep their size in canvas units";
}

TEST(SpriteAtlas, BrokenArtFailsSoftAndTheRestLoads)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "throng_atlas_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.svg") << kDot;
    std::ofstream(dir / "bad.svg") << "<svg this is not";
    // One usable entry among four faulty ones. "bad" has unreadable art, "gone" names no existing
    // file, "escape" points out of the manifest's folder and "sizeless" lacks its size.
    std::ofstream(dir / "sprites.json") << R"({"sprites": {
        "good": {"file": "good.svg", "size": [40, 20]},
        "bad": {"file": "bad.svg", "size": [40, 20]},
        "gone": {"file": "missing.svg", "size": [40, 20]},
        "escape": {"file": "../good.svg", "size": [40, 20]},
        "sizeless": {"file": "good.svg"}
    }})";
    SpriteAtlas atlas(SvgRasterizer::CreateLibrsvg());
    // Faulty entries don't fail the manifest as a whole. "escape" and "sizeless" must already be
    // left out here, before any scale is set.
    ASSERT_TRUE(atlas.LoadManifest(dir / "sprites.json"));
    EXPECT_FALSE(atlas.Has("escape"));
    EXPECT_FALSE(atlas.Has("sizeless"));
    atlas.EnsureScale(1);
    EXPECT_NE(atlas.Resolve(atlas.Find("good").atlasEntry), nullptr);
    // A null region is how a caller learns that a sprite has no art to draw.
    EXPECT_EQ(atlas.Resolve(atlas.Find("bad").atlasEntry), nullptr);
    EXPECT_EQ(atlas.Resolve(atlas.Find("gone").atlasEntry), nullptr);
    // An unknown name gives entry -1 instead of failing, so Find needs no Has before it.
    EXPECT_EQ(atlas.Find("unknown").atlasEntry, -1);
    EXPECT_FALSE(atlas.LoadManifest(dir / "nothing.json"));
    std::filesystem::remove_all(dir);

    // The headless path places sprites the same way and makes no pixels.
    SpriteAtlas headless(std::make_unique<NullSvgRasterizer>());
    // Built from the text in memory, so it doesn't matter that the folder is already gone.
    const int dot = headless.AddSource("dot", kDot, {40, 20});
    headless.EnsureScale(1);
    ASSERT_NE(headless.Resolve(dot), nullptr);
    // The region exists and so does its page, but the page's pixel buffer stays empty and nothing
    // counts as rasterised.
    EXPECT_TRUE(headless.pages()[0].rgba.empty());
    EXPECT_EQ(headless.rasterizations(), 0);
}

// Manifests that once aborted every start, or cast a number no float holds: each is refused (the whole file, or
// the one entry) with a line naming the file and the fault.
TEST(SpriteAtlas, AHostileManifestIsRefusedWithALineNamingTheFault)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "throng_atlas_hostile";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.svg") << kDot;
    // The size of the number decides how much is lost. 1e400 exceeds even a double, so parsing
    // fails and the whole file is refused, also when the number sits in an unrelated "note". 1e39
    // fits a double but not a float (about 3.4e38), so the file loads and the error names the one
    // field. 3e5 fits a float and is refused by the cap.
    struct Case {
        const char* name;
        std::string text;
        bool loads;        // the manifest itself is usable
        const char* fault; // part of the one error
    } cases[] = {
        {"beyond the double range", R"({"sprites": {"good": {"file": "good.svg", "size": [1e400, 20]}}})", false,
         "number overflow"},
        {"beyond the double range elsewhere", R"({"sprites": {}, "note": -1e309})", false, "number overflow"},
        {"nested too deep", "{\"sprites\": {}, \"x\": " + std::string(100, '[') + std::string(100, ']') + "}", false,
         "nested deeper"},
        {"a size no float holds", R"({"sprites": {"good": {"file": "good.svg", "size": [1e39, 20]}}})", true,
         "sprites.good.size"},
        {"a size past the cap", R"({"sprites": {"good": {"file": "good.svg", "size": [40, 3e5]}}})", true,
         "sprites.good.size"},
        {"a border no float holds", R"({"sprites": {"good": {"file": "good.svg", "size": [40, 20],
            "slice": [1, 1, 1e39, 1]}}})",
         true, "sprites.good.slice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, and the temporary stream closes it before the
        // manifest is loaded.
        std::ofstream(dir / "sprites.json", std::ios::trunc) << c.text;
        // A new atlas for each case, so a "good" accepted earlier can't answer for a later one.
        SpriteAtlas atlas(std::make_unique<NullSvgRasterizer>());
        LogCapture log;
        EXPECT_EQ(atlas.LoadManifest(dir / "sprites.json"), c.loads);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains((dir / "sprites.json").string()));
        EXPECT_TRUE(log.Contains(c.fault)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        atlas.EnsureScale(1);
        // Whether the entry is dropped or kept without its bad part is left open. If it is kept,
        // it must be usable: a width of at most 40, so 1e39 can't have got through, and a region
        // that resolves.
        if (atlas.Has("good")) {
            EXPECT_LE(atlas.DesignSize("good").x, 40);
            EXPECT_NE(atlas.Resolve(atlas.Find("good").atlasEntry), nullptr);
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine::test
