#pragma once
// A text in DejaVu Sans, laid out in its rect: 9-way alignment, word wrapping, best fit, and the rich-text tags
// <color=#RRGGBB>, <color=#RRGGBBAA>, <size=N> and <b> (each closed by </color>, </size>, </b>). A tag that
// does not parse is drawn as typed.

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
public:
    std::string text;  // UTF-8
    int fontSize = 14; // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate; // Truncate drops lines that do not fit
    bool resizeTextForBestFit = false; // the largest size in min..max at which the text fits its rect
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float lineSpacing = 1;

    void PopulateMesh(UIMesh& mesh, const Rect& rect, const UIMeshContext& context) override;

    /// Width and height of the text on one line per paragraph at fontSize, in canvas units; 0 without a UI system.
    float preferredWidth();
    float preferredHeight();
    /// The size best fit chose at the last layout (fontSize when best fit is off).
    int cachedFontSize() const { return _usedSize; }

    /// One glyph quad of the last layout, in the text's own space.
    struct PlacedGlyph {
        Rect position;
        Rect uv;
        int page = 0;
        bool hasColor = false; // from a <color> tag; otherwise the graphic's colour
        Color color;
    };
    const std::vector<PlacedGlyph>& glyphs() const { return _placed; }

private:
    struct LayoutKey {
        std::string text;
        int fontSize = 0, minSize = 0, maxSize = 0;
        FontStyle style{};
        TextAnchor alignment{};
        bool rich = false, bestFit = false;
        HorizontalWrapMode h{};
        VerticalWrapMode v{};
        float lineSpacing = 0, pixelScale = 0;
        Rect rect;
        const FontAtlas* fonts = nullptr;
        bool operator==(const LayoutKey&) const = default;
    };
    void Layout(const Rect& rect, float pixelScale, FontAtlas& fonts);
    Vec2 MeasureUnwrapped();

    LayoutKey _key;
    bool _hasLayout = false;
    std::vector<PlacedGlyph> _placed;
    int _usedSize = 0;
};

} // namespace engine
