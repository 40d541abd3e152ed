#pragma once
// The UI's sprite atlas: art authored as SVG, rasterised at the pixel size the window needs and packed into
// RGBA pages that the UI renderer uploads whenever a page's version changes. Every sprite has a design size in
// canvas units (and optional nine-slice borders in the same units); at a scale of s screen pixels per canvas
// unit it is rasterised at design size x s texels, so it stays sharp on any window and any pixel density.
// When the scale changes (a resize, a move to a high-DPI screen) every sprite is rasterised again and Images
// pick up the new texels on their next layout, since they refer to sprites by entry, not by texels.
//
// A missing or broken SVG is logged once with the file and the fault; its sprite then draws as the Image's
// plain colour. Main thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class SvgRasterizer;

class SpriteAtlas {
public:
    static constexpr int kPageSize = 2048;      // texels per side of a page
    static constexpr int kMaxPages = 6;         // sprites beyond are refused (logged) rather than growing
    static constexpr int kPadding = 2;          // clear texels around each sprite, so filtering never bleeds
    static constexpr float kScaleStep = 0.125f; // scales are rounded up to this step: a drag-resize re-rasterises
                                                // a few times, not every frame
    static constexpr size_t kMaxFileBytes = 1u << 20;
    /// Largest design size and border a manifest may give, in canvas units: five reference screens tall, and
    /// far inside what a float holds once multiplied by the window's scale.
    static constexpr double kMaxDesignSide = 10000;

    /// Nine-slice borders in canvas units at design size: left, bottom, right, top.
    using Border = std::array<float, 4>;

    explicit SpriteAtlas(std::unique_ptr<SvgRasterizer> rasterizer);
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    /// Adds every sprite of a manifest: {"sprites": {"name": {"file": "x.svg", "size": [w, h],
    /// "slice": [l, b, r, t]}}}, files relative to the manifest's folder. Bad entries are logged (file, entry,
    /// what was expected) and left out; returns false when the manifest itself cannot be used.
    bool LoadManifest(const std::filesystem::path& file);
    /// The same from a manifest's text; file names it in the log and its folder holds the art.
    bool AddManifest(std::string_view text, const std::filesystem::path& file);
    /// Adds (or replaces) one sprite; the SVG is read now and kept. Returns its entry.
    int Add(const std::string& name, const std::filesystem::path& svgFile, Vec2 designSize, Border slice = {});
    /// Adds a sprite from SVG text (generated art, tests).
    int AddSource(const std::string& name, std::string svg, Vec2 designSize, Border slice = {},
                  std::string origin = {});

    /// A sprite that refers to the named entry; without such an entry, a sprite that draws as plain colour
    /// (the first miss of each name is logged).
    Sprite Find(std::string_view name) const;
    bool Has(std::string_view name) const;
    /// Design size of a named sprite in canvas units; zero when unknown.
    Vec2 DesignSize(std::string_view name) const;

    /// Makes the pages hold every sprite at pixelsPerUnit (rounded up to kScaleStep); does nothing when they
    /// already do. The UI system calls it before each frame with the largest scale of the canvases it draws.
    void EnsureScale(float pixelsPerUnit);
    float scale() const { return _scale; }

    /// Where an entry's pixels are now. Null before the first EnsureScale and for sprites that failed.
    struct Region {
        int page = -1;
        Rect texels;               // origin at the top-left of the page
        Border borderTexels{};     // left, bottom, right, top
        float pixelsPerUnit = 100; // texels per 100 canvas units, as Sprite counts them
    };
    const Region* Resolve(int entry) const;

    struct Page {
        std::vector<uint8_t> rgba; // kPageSize * kPageSize * 4, straight alpha, top row first
        uint32_t version = 0;      // grows whenever the page is written
    };
    const std::vector<Page>& pages() const { return _pages; }

    /// Whether the rasteriser makes pixels (false on the headless path).
    bool drawsPixels() const;
    /// Sprites rasterised since creation (tests and benchmarks watch re-rasterisation with it).
    int rasterizations() const { return _rasterizations; }
    int entryCount() const { return static_cast<int>(_entries.size()); }

private:
    struct Entry {
        std::string name;
        std::string origin; // the file, for messages
        std::string svg;
        Vec2 size;
        Border slice{};
        bool broken = false; // logged once; draws as colour
        bool placed = false;
        Region region;
    };
    void Rebuild(float scale);
    int FindEntry(std::string_view name) const;

    std::unique_ptr<SvgRasterizer> _rasterizer;
    std::vector<Entry> _entries;
    std::vector<Page> _pages;
    float _scale = 0;
    bool _dirty = true;
    int _rasterizations = 0;
    uint32_t _versionCounter = 0;
    mutable std::vector<std::string> _missLogged;
};

} // namespace engine
