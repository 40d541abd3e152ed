/*
 * Renders glyphs with FreeType on first request, packs their bitmaps into shared pages and caches
 * the results by size and face. GetGlyph picks a face, sets its size, renders, asks Place for room
 * and copies the rows in. Failures are cached like successes, so a glyph that cannot be drawn is
 * tried once per key. When no face loads, metrics and advances fall back to estimates from the
 * pixel size.
 */
#include "engine/ui/FontAtlas.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Log.h"

namespace engine {

// Owns the FreeType library handle. It must outlive each Face, because FT_Done_FreeType also
// destroys the faces still open.
struct FontAtlas::Library {
    FT_Library ft = nullptr;
    ~Library()
    {
        if (ft)
            FT_Done_FreeType(ft);
    }
};

// Owns one open face and remembers its pixel size. A FreeType face has one active size at a time,
// so callers set it before reading metrics or loading a glyph.
struct FontAtlas::Face {
    FT_Face face = nullptr;
    int currentSize = 0;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
    bool SetSize(int px)
    {
        if (currentSize == px)
            return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0)
            return false;
        // Recorded only on success, so a size that failed is tried again.
        currentSize = px;
        return true;
    }
};

std::filesystem::path FontAtlas::DefaultFontPath(bool bold)
{
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

FontAtlas::FontAtlas(const std::filesystem::path& regular, const std::filesystem::path& bold)
    : _lib(std::make_unique<Library>())
{
    if (FT_Init_FreeType(&_lib->ft) != 0) {
        _lib->ft = nullptr;
        Log::Error("[FontAtlas] FreeType could not be initialised; texts will not be drawn");
        return;
    }
    auto load = [&](const std::filesystem::path& file) -> std::unique_ptr<Face> {
        auto f = std::make_unique<Face>();
        FT_Error err = FT_New_Face(_lib->ft, file.c_str(), 0, &f->face);
        if (err != 0) {
            // Left null so that the Face destructor does not close a face that never opened.
            f->face = nullptr;
            Log::Error("[FontAtlas] cannot load font " + file.string() + " (FreeType error " + std::to_string(err) +
                       "); install fonts-dejavu-core or pass another font");
            return nullptr;
        }
        return f;
    };
    _regular = load(regular);
    _bold = load(bold);
}

FontAtlas::~FontAtlas()
{
    // Both faces are closed here while _lib is still open.
    _regular.reset();
    _bold.reset();
}

bool FontAtlas::loaded() const { return _regular || _bold; }

FontAtlas::Face* FontAtlas::FaceFor(bool bold)
{
    // Each weight stands in for the other when its own face is missing; null means neither loaded.
    if (bold && _bold)
        return _bold.get();
    return _regular ? _regular.get() : _bold.get();
}

int FontAtlas::ClampPixelSize(int pixelSize) { return std::clamp(pixelSize, 1, kMaxPixelSize); }

FontAtlas::Metrics FontAtlas::GetMetrics(int pixelSize, bool bold)
{
    pixelSize = ClampPixelSize(pixelSize);
    // The low bit holds the weight and the rest the size: 16 bold gives 33.
    const uint32_t key = static_cast<uint32_t>(pixelSize) << 1 | (bold ? 1u : 0u);
    if (auto it = _metrics.find(key); it != _metrics.end())
        return it->second;
    Metrics m;
    Face* f = FaceFor(bold);
    if (f && f->SetSize(pixelSize)) {
        const FT_Size_Metrics& sm = f->face->size->metrics;
        // FreeType gives these in 64ths of a pixel, so 832 becomes 13.
        m.ascender = static_cast<float>(sm.ascender) / 64.0f;
        m.descender = static_cast<float>(sm.descender) / 64.0f;
        m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    } else {
        m.ascender = pixelSize * 0.8f;
        m.descender = -pixelSize * 0.2f;
        m.lineHeight = static_cast<float>(pixelSize);
    }
    _metrics[key] = m;
    return m;
}

// Finds room on shelves: glyphs go left to right in a row as tall as its tallest member, then a
// new row starts below. Returns false when the glyph is too big or the pages have run out.
bool FontAtlas::Place(int width, int height, int& page, int& x, int& y)
{
    constexpr int kPad = 1; // keeps bilinear filtering from bleeding between neighbours
    // One texel is kept free on each side, so the largest bitmap is 1022 x 1022. Refusing here
    // avoids adding a page that could not hold it.
    if (width + 2 * kPad > kPageSize || height + 2 * kPad > kPageSize)
        return false;
    auto tryPage = [&](Page& p) {
        if (p.shelfX + width + kPad > kPageSize) { // next shelf
            // A shelf at y 1 whose tallest glyph is 20 puts the next one at 1 + 20 + 1 = 22.
            p.shelfY += p.shelfHeight + kPad;
            p.shelfX = kPad;
            p.shelfHeight = 0;
        }
        if (p.shelfY + height + kPad > kPageSize)
            return false;
        x = p.shelfX;
        y = p.shelfY;
        p.shelfX += width + kPad;
        p.shelfHeight = std::max(p.shelfHeight, height);
        return true;
    };
    // Only the newest page is tried; space left on earlier pages is not used again.
    if (!_pages.empty() && tryPage(_pages.back())) {
        page = static_cast<int>(_pages.size()) - 1;
        return true;
    }
    if (static_cast<int>(_pages.size()) >= kMaxPages)
        return false;
    _pages.emplace_back();
    _pages.back().pixels.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
    if (!tryPage(_pages.back()))
        return false;
    page = static_cast<int>(_pages.size()) - 1;
    return true;
}

const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t codepoint, int pixelSize, bool bold)
{
    pixelSize = ClampPixelSize(pixelSize);
    Face* f = FaceFor(bold);
    // The key follows the face really used, so bold requests that fall back to regular share its
    // entries. The clamped size and the weight bit fit in the low 32 bits, below the codepoint.
    const bool boldFace = f && f == _bold.get();
    const uint64_t key = uint64_t(codepoint) << 32 | uint64_t(pixelSize) << 1 | (boldFace ? 1u : 0u);
    if (auto it = _glyphs.find(key); it != _glyphs.end())
        return it->second;

    Glyph g;
    // Half the pixel size keeps the pen moving when no glyph can be loaded.
    g.advance = pixelSize * 0.5f;
    if (f && f->SetSize(pixelSize) && FT_Load_Char(f->face, codepoint, FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot slot = f->face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.left = static_cast<float>(slot->bitmap_left);
        g.top = static_cast<float>(slot->bitmap_top);
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            int page = -1, x = 0, y = 0;
            if (Place(w, h, page, x, y)) {
                Page& p = _pages[static_cast<size_t>(page)];
                // Goes row by row because the source steps by its pitch, which can differ from w,
                // and the page by kPageSize.
                for (int row = 0; row < h; ++row)
                    std::memcpy(&p.pixels[static_cast<size_t>(y + row) * kPageSize + static_cast<size_t>(x)],
                                bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch, static_cast<size_t>(w));
                ++p.version;
                // Filled in only once placed. Without room the page stays -1 but the real advance
                // is kept, so text keeps its spacing around the blank.
                g.width = w;
                g.height = h;
                g.page = page;
                g.x = x;
                g.y = y;
            } else if (!_fullLogged) {
                _fullLogged = true;
                Log::Warning("[FontAtlas] glyph atlas is full (" + std::to_string(kMaxPages) +
                             " pages); further glyphs are drawn as blanks");
            }
        }
    }
    // References to unordered_map elements survive a rehash, so glyphs handed out earlier stay
    // valid as more are added.
    return _glyphs.emplace(key, g).first->second;
}

} // namespace engine
