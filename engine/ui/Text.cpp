/*
 * Turns a string with optional style tags into positioned glyph quads. Parse decodes the UTF-8 and
 * resolves tags into one styled character per code point, Break splits those into measured lines,
 * and Layout picks the size, aligns the lines and stores the glyphs. PopulateMesh runs Layout,
 * which returns early while its inputs are unchanged, and then colours the stored glyphs.
 * Measuring the preferred size uses the same parsing and breaking but leaves the stored layout
 * alone. Positions are in canvas units, while glyphs are fetched at whole pixel sizes and scaled
 * back.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

constexpr int kMaxTagSize = 500; // <size=N> above this reads as typed text

// One code point with the style in force where it stood. size is in canvas units, before any
// best-fit scaling.
struct StyledChar {
    char32_t cp;
    float size;
    bool bold;
    bool hasColor;
    Color color;
};

// Decodes the code point at s[i], which must exist, and moves i forward by at least one byte, so a
// caller's loop always ends. Bytes C3 A9 give 3 << 6 | 0x29 = 0xE9.
char32_t DecodeUtf8(const std::string& s, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    const int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A stray continuation byte, an invalid lead or a sequence cut off by the end of the string
    // becomes the replacement character.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + static_cast<size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            // Skips just the lead byte, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

enum class TagKind { None, BoldOpen, BoldClose, ColorOpen, ColorClose, SizeOpen, SizeClose };

// Reads the tag starting at s[i] == '<'; on success end is the index after '>'.
TagKind ParseTag(const std::string& s, size_t i, size_t& end, Color& color, float& size)
{
    const size_t close = s.find('>', i);
    // A '<' whose '>' is missing or more than 64 bytes away is ordinary text.
    if (close == std::string::npos || close - i > 64)
        return TagKind::None;
    std::string body = s.substr(i + 1, close - i - 1);
    end = close + 1;
    if (body == "b")
        return TagKind::BoldOpen;
    if (body == "/b")
        return TagKind::BoldClose;
    if (body == "/color")
        return TagKind::ColorClose;
    if (body == "/size")
        return TagKind::SizeClose;
    if (body.rfind("color=", 0) == 0) {
        std::string value = body.substr(6);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return Color::FromHex(value.c_str(), color) ? TagKind::ColorOpen : TagKind::None;
    }
    if (body.rfind("size=", 0) == 0) {
        int n = 0;
        const char* first = body.data() + 5;
        const char* last = body.data() + body.size();
        auto [ptr, ec] = std::from_chars(first, last, n);
        // The ptr test demands that the number fills the rest of the tag, so "size=20px" is not
        // taken as 20.
        if (ec != std::errc() || ptr != last || n <= 0 || n > kMaxTagSize)
            return TagKind::None;
        size = static_cast<float>(n);
        return TagKind::SizeOpen;
    }
    return TagKind::None;
}

// Open colours and sizes are kept on stacks, so a closing tag returns to the enclosing style: with
// base 20, "a<size=40>b</size>c" yields sizes 20, 40, 20. A closing tag without an opening one is
// swallowed without effect, and an unrecognised tag comes out as typed text.
std::vector<StyledChar> Parse(const std::string& text, bool rich, float baseSize, bool baseBold)
{
    std::vector<StyledChar> out;
    out.reserve(text.size());
    std::vector<Color> colors;
    std::vector<float> sizes;
    int boldDepth = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            size_t end = 0;
            Color c;
            float sz = 0;
            TagKind kind = ParseTag(text, i, end, c, sz);
            if (kind != TagKind::None) {
                switch (kind) {
                case TagKind::BoldOpen:
                    ++boldDepth;
                    break;
                case TagKind::BoldClose:
                    boldDepth = std::max(0, boldDepth - 1);
                    break;
                case TagKind::ColorOpen:
                    colors.push_back(c);
                    break;
                case TagKind::ColorClose:
                    if (!colors.empty())
                        colors.pop_back();
                    break;
                case TagKind::SizeOpen:
                    sizes.push_back(sz);
                    break;
                case TagKind::SizeClose:
                    if (!sizes.empty())
                        sizes.pop_back();
                    break;
                case TagKind::None:
                    break;
                }
                i = end;
                continue;
            }
        }
        char32_t cp = DecodeUtf8(text, i);
        // Dropped so that "\r\n" counts as one line break.
        if (cp == '\r')
            continue;
        out.push_back({cp, sizes.empty() ? baseSize : sizes.back(), baseBold || boldDepth > 0, !colors.empty(),
                       colors.empty() ? Color() : colors.back()});
    }
    return out;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

struct Line {
    size_t begin = 0, end = 0; // chars [begin, end), without the line break
    float width = 0, ascent = 0, height = 0;
};

struct Block {
    std::vector<Line> lines;
    float width = 0, height = 0;
};

// Glyph sizes in canvas units for a character drawn at `units` canvas units.
struct Sizing {
    int px;
    float unitsPerPixel;
};
Sizing SizeFor(float units, float pixelScale)
{
    int px = FontAtlas::ClampPixelSize(static_cast<int>(std::lround(units * pixelScale)));
    return {px, units / static_cast<float>(px)};
}

// Splits the characters into lines no wider than limit when wrap is set, otherwise only at '\n'.
// adv receives each character's advance in canvas units at this scale; Layout later moves its pen
// by the same numbers.
Block Break(const std::vector<StyledChar>& chars, float scale, bool wrap, float limit, float pixelScale,
            FontAtlas& fonts, float baseSize, bool baseBold, float lineSpacing, std::vector<float>& adv)
{
    const size_t n = chars.size();
    adv.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Sizing s = SizeFor(chars[i].size * scale, pixelScale);
        adv[i] = chars[i].cp == '\n' ? 0 : fonts.GetGlyph(chars[i].cp, s.px, chars[i].bold).advance * s.unitsPerPixel;
    }
    Block block;
    auto finish = [&](size_t begin, size_t end) {
        Line line{begin, end, 0, 0, 0};
        // Trailing spaces stay in the line's range but not in its width, so they do not shift
        // centred or right-aligned text.
        size_t visibleEnd = end;
        while (visibleEnd > begin && IsSpace(chars[visibleEnd - 1].cp))
            --visibleEnd;
        for (size_t k = begin; k < visibleEnd; ++k)
            line.width += adv[k];
        float asc = 0, lh = 0;
        auto account = [&](float units, bool bold) {
            Sizing s = SizeFor(units, pixelScale);
            FontAtlas::Metrics m = fonts.GetMetrics(s.px, bold);
            asc = std::max(asc, m.ascender * s.unitsPerPixel);
            lh = std::max(lh, m.lineHeight * s.unitsPerPixel);
        };
        // A line without characters still needs a height. It takes the size of the '\n' that ends
        // it, or the base size at the end of the text.
        if (begin == end)
            account((begin < n ? chars[begin].size : baseSize) * scale, baseBold);
        for (size_t k = begin; k < end; ++k)
            account(chars[k].size * scale, chars[k].bold);
        line.ascent = asc;
        line.height = lh * lineSpacing;
        block.width = std::max(block.width, line.width);
        block.height += line.height;
        block.lines.push_back(line);
    };

    size_t start = 0;
    while (true) {
        float w = 0;
        size_t lastSpace = std::numeric_limits<size_t>::max();
        size_t j = start;
        bool broke = false;
        while (j < n && chars[j].cp != '\n') {
            // A space never starts a new line, even past the limit. For other characters j > start
            // keeps at least one per line, so a limit narrower than a glyph cannot loop forever.
            if (IsSpace(chars[j].cp))
                lastSpace = j;
            else if (wrap && j > start && w + adv[j] > limit) {
                // Breaks at the last space and drops it: with advances of 10 and a limit of 35,
                // "aa bb" becomes "aa" and "bb". Without a space after the line's start the word
                // itself is split before j.
                if (lastSpace != std::numeric_limits<size_t>::max() && lastSpace > start) {
                    finish(start, lastSpace);
                    start = lastSpace + 1;
                } else {
                    finish(start, j);
                    start = j;
                }
                broke = true;
                break;
            }
            w += adv[j];
            ++j;
        }
        if (broke)
            continue;
        // Also reached for empty text, which therefore gives one empty line with a height.
        finish(start, j);
        if (j >= n)
            break;
        start = j + 1; // past the '\n'; a trailing one leaves an empty last line
    }
    return block;
}

} // namespace

void Text::Layout(const Rect& rect, float pixelScale, FontAtlas& fonts)
{
    // Whatever affects glyph positions has to be in this key, or a change to it would keep showing
    // the old layout. The component's own colour is absent because PopulateMesh applies it
    // afterwards.
    LayoutKey key{text,
                  fontSize,
                  resizeTextMinSize,
                  resizeTextMaxSize,
                  fontStyle,
                  alignment,
                  supportRichText,
                  resizeTextForBestFit,
                  horizontalOverflow,
                  verticalOverflow,
                  lineSpacing,
                  pixelScale,
                  rect,
                  &fonts};
    if (_hasLayout && key == _key)
        return;
    _key = key;
    _hasLayout = true;
    _placed.clear();

    const bool bold = fontStyle == FontStyle::Bold;
    const float base = static_cast<float>(std::max(fontSize, 1));
    const std::vector<StyledChar> chars = Parse(text, supportRichText, base, bold);
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    std::vector<float> adv;

    float scale = 1;
    _usedSize = fontSize;
    Block block;
    if (resizeTextForBestFit) {
        const int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
        const int hi = std::max(lo, resizeTextMaxSize);
        auto fits = [&](const Block& b) {
            // When wrapping, the lines are already broken to the width, so height alone decides.
            return b.height <= rect.height + 0.01f && (wrap || b.width <= rect.width + 0.01f);
        };
        int best = lo;
        int a = lo, z = hi;
        // Binary search, relying on larger sizes taking more room. For 10 to 40 with 22 the
        // largest that fits, it tries 25, 17, 21, 23, 22. If nothing fits, the lower bound is
        // used.
        while (a <= z) { // largest size that fits; sizes from <size> tags scale along
            int mid = (a + z) / 2;
            Block b = Break(chars, mid / base, wrap, rect.width, pixelScale, fonts, base, bold, lineSpacing, adv);
            if (fits(b)) {
                best = mid;
                a = mid + 1;
            } else
                z = mid - 1;
        }
        _usedSize = best;
        scale = best / base;
    }
    // Needed after the search too: adv holds the advances of the last size tried, which may not be
    // the one chosen.
    block = Break(chars, scale, wrap, rect.width, pixelScale, fonts, base, bold, lineSpacing, adv);

    if (verticalOverflow == VerticalWrapMode::Truncate) {
        float h = 0;
        size_t keep = 0;
        for (const Line& line : block.lines) {
            // The first line is kept even when it is taller than the rect. Dropped lines no longer
            // count in the height, so the alignment below places just what remains.
            if (keep > 0 && h + line.height > rect.height + 0.5f)
                break;
            h += line.height;
            ++keep;
        }
        block.lines.resize(keep);
        block.height = h;
    }

    // Relies on the enumerators running row by row, three to a row: 4 gives column 1, row 1, the
    // centre.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    float top = rect.yMax();
    if (row == 1)
        top = rect.yMax() - (rect.height - block.height) * 0.5f;
    else if (row == 2)
        top = rect.yMin() + block.height;

    const float inv = 1.0f / FontAtlas::kPageSize;
    for (const Line& line : block.lines) {
        // column * 0.5 is 0, 0.5 or 1 of the free width: an 80-unit line in a 200-unit rect starts
        // at 0, 60 or 120.
        float pen = rect.xMin() + (rect.width - line.width) * (column * 0.5f);
        const float baseline = top - line.ascent;
        for (size_t k = line.begin; k < line.end; ++k) {
            const StyledChar& ch = chars[k];
            Sizing s = SizeFor(ch.size * scale, pixelScale);
            const FontAtlas::Glyph& g = fonts.GetGlyph(ch.cp, s.px, ch.bold);
            // A glyph without a page gets no quad, but the pen still advances past it.
            if (g.page >= 0) {
                const float u = s.unitsPerPixel;
                PlacedGlyph p;
                p.position = Rect(pen + g.left * u, baseline + (g.top - g.height) * u, g.width * u, g.height * u);
                // Bitmap rows run top down in the page; the quad's y runs up.
                p.uv = Rect(g.x * inv, (g.y + g.height) * inv, g.width * inv, -g.height * inv);
                p.page = g.page;
                p.hasColor = ch.hasColor;
                p.color = ch.color;
                _placed.push_back(p);
            }
            pen += adv[k];
        }
        top -= line.height;
    }
}

void Text::PopulateMesh(UIMesh& mesh, const Rect& rect, const UIMeshContext& context)
{
    if (!context.fonts || text.empty())
        return;
    Layout(rect, context.pixelScale, *context.fonts);
    const Color c = EffectiveColor();
    for (const PlacedGlyph& p : _placed) {
        // A colour tag replaces the RGB but its alpha is multiplied by the text's, so fading the
        // text fades tagged words too: 0.5 x 0.5 = 0.25.
        Color vc = p.hasColor ? Color{p.color.r, p.color.g, p.color.b, p.color.a * c.a} : c;
        mesh.AddQuad({TextureKey::Kind::GlyphPage, static_cast<uint32_t>(p.page)}, p.position, p.uv, vc);
    }
}

// Measures at fontSize with only explicit line breaks, ignoring best fit and the rect. Zero when
// there is no current UI system.
Vec2 Text::MeasureUnwrapped()
{
    UISystem* ui = UISystem::Current();
    if (!ui)
        return {};
    // Pixel rounding changes the advances slightly, so the canvas scale is used to match what will
    // be drawn; without a canvas it is 1.
    float pixelScale = 1;
    if (Canvas* canvas = gameObject().GetComponentInParent<Canvas>())
        pixelScale = canvas->scaleFactor();
    const bool bold = fontStyle == FontStyle::Bold;
    const float base = static_cast<float>(std::max(fontSize, 1));
    std::vector<float> adv;
    Block b = Break(Parse(text, supportRichText, base, bold), 1, false, 0, pixelScale, ui->fonts(), base, bold,
                    lineSpacing, adv);
    return {b.width, b.height};
}

// Each call parses and measures the text again; nothing is cached.
float Text::preferredWidth() { return MeasureUnwrapped().x; }

float Text::preferredHeight() { return MeasureUnwrapped().y; }

} // namespace engine
