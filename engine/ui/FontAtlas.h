#pragma once
// Glyphs rasterised with FreeType on demand into single-channel atlas pages, one cache for every text.
// Main thread only. The renderer uploads a page again whenever its version changes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FontAtlas {
public:
    static constexpr int kPageSize = 1024;    // texels per side of a page
    static constexpr int kMaxPages = 8;       // further glyphs are refused (and logged once) rather than growing
    static constexpr int kMaxPixelSize = 256; // larger requests are rasterised at this size and scaled

    static std::filesystem::path DefaultFontPath(bool bold);

    /// Loads both faces; a face that cannot be loaded is logged and left out (bold falls back to regular).
    FontAtlas(const std::filesystem::path& regular = DefaultFontPath(false),
              const std::filesystem::path& bold = DefaultFontPath(true));
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    bool loaded() const;

    /// Pixels at the size the glyph was rasterised at; page < 0 for glyphs with no bitmap (spaces, failures).
    struct Glyph {
        float advance = 0;
        float left = 0; // from the pen to the bitmap's left edge
        float top = 0;  // from the baseline up to the bitmap's top edge
        int width = 0, height = 0;
        int page = -1;
        int x = 0, y = 0; // bitmap's top-left texel in its page
    };
    struct Metrics {
        float ascender = 0, descender = 0, lineHeight = 0; // pixels; descender is negative
    };
    /// pixelSize is clamped to 1..kMaxPixelSize; callers scale by the ratio they asked for.
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize, bool bold);
    Metrics GetMetrics(int pixelSize, bool bold);
    static int ClampPixelSize(int pixelSize);

    struct Page {
        std::vector<uint8_t> pixels; // kPageSize * kPageSize coverage values, top row first
        uint32_t version = 0;        // grows with every glyph added
        int shelfX = 1, shelfY = 1, shelfHeight = 0;
    };
    const std::vector<Page>& pages() const { return _pages; }

private:
    struct Face;
    Face* FaceFor(bool bold);
    bool Place(int width, int height, int& page, int& x, int& y);

    struct Library;
    std::unique_ptr<Library> _lib;
    std::unique_ptr<Face> _regular, _bold;
    std::unordered_map<uint64_t, Glyph> _glyphs;
    std::unordered_map<uint32_t, Metrics> _metrics;
    std::vector<Page> _pages;
    bool _fullLogged = false;
};

} // namespace engine
