#pragma once
// Value types shared by the UI layout, meshes and renderers. Screen space is in pixels with the origin at the
// top-left corner and y pointing down, the same coordinates Input reports. A node's own space has y up, as
// anchored positions and rect sizes are authored.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0; // x, y: the corner with the smallest coordinates
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= xMax() && p.y <= yMax(); }
    constexpr bool operator==(const Rect&) const = default;
};

/// 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This map after other: (this * other)(p) == this(other(p)).
    constexpr Affine2 operator*(const Affine2& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const
    {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f)
            return {0, 0, 0, 0, 0, 0}; // collapsed (scale 0): every point maps to the origin
        float id = 1.0f / det;
        Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    static constexpr Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Counter-clockwise by degrees in a y-up space.
    static Affine2 Rotate(float degrees)
    {
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

/// Which texture a run of triangles samples. External textures are GL names owned by someone else; the
/// others are created by the renderer (built-in shapes), the font atlas (glyph pages) or the sprite atlas.
struct TextureKey {
    enum class Kind : uint8_t { White, Circle, GlyphPage, External, SpritePage };
    Kind kind = Kind::White;
    uint32_t id = 0; // glyph or sprite page index, or GL texture name
    constexpr bool operator==(const TextureKey&) const = default;
};

/// Size in texels of the built-in circle texture that rounded rectangles are sliced from.
constexpr int kCircleTextureSize = 64;

struct UIVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

} // namespace engine
