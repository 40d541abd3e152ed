/*
 * Builds an image's quads in a scratch mesh, cuts that mesh down for a partial fill, and appends
 * the rest to the output. The corner radius is considered first, then a missing sprite, which
 * gives a flat quad, and last the sprite as sliced, aspect-keeping or stretched. Rounded
 * rectangles and nine-slices share one path: two Slice values, one per axis, that AddSliced
 * crosses into up to nine quads.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIMesh.h"

namespace engine {
namespace {

// uv[k] is the texture coordinate at pos[k], so entries i and i + 1 bound one of three strips.
struct Slice {
    float pos[4]; // edges along one axis: min, min + border, max - border, max
    float uv[4];
};

// Borders larger than the rect shrink in proportion, so that the two ends meet instead of overlapping.
void FitBorders(float size, float& lo, float& hi)
{
    // For a size of 30 with borders 20 and 40, the sum is 60 and k is 0.5, giving 10 and 20, which
    // fill the size exactly.
    float sum = lo + hi;
    if (sum > size && sum > 0) {
        float k = std::max(size, 0.0f) / sum;
        lo *= k;
        hi *= k;
    }
}

void AddSliced(UIMesh& mesh, TextureKey texture, const Slice& sx, const Slice& sy, Color color)
{
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            float w = sx.pos[i + 1] - sx.pos[i], h = sy.pos[j + 1] - sy.pos[j];
            // Strips without extent are dropped. A radius of half the width, for example, empties
            // the middle column.
            if (w <= 0 || h <= 0)
                continue;
            // The texture rect may have a negative height, because a sprite's v falls as y rises.
            mesh.AddQuad(texture, Rect(sx.pos[i], sy.pos[j], w, h),
                         Rect(sx.uv[i], sy.uv[j], sx.uv[i + 1] - sx.uv[i], sy.uv[j + 1] - sy.uv[j]), color);
        }
}

// Each ClipHalfPlane call keeps the points p with dot(normal, p) at or above the given distance.
// For x from 0 to 200 and an amount of 0.25, filling from the right keeps x >= 150; from the left,
// the negated form keeps x <= 50.
void ClipFill(UIMesh& mesh, const Rect& r, Image::FillMethod method, int origin, float amount, bool clockwise)
{
    if (amount >= 1)
        return;
    if (amount <= 0) {
        mesh.Clear();
        return;
    }
    switch (method) {
    case Image::FillMethod::Horizontal:
        if (origin == Image::Right)
            mesh.ClipHalfPlane({1, 0}, r.xMax() - amount * r.width);
        else
            mesh.ClipHalfPlane({-1, 0}, -(r.xMin() + amount * r.width));
        return;
    case Image::FillMethod::Vertical:
        if (origin == Image::Top)
            mesh.ClipHalfPlane({0, 1}, r.yMax() - amount * r.height);
        else
            mesh.ClipHalfPlane({0, -1}, -(r.yMin() + amount * r.height));
        return;
    case Image::FillMethod::Radial360:
        break;
    }
    // Angles are measured in the unit square stretched over the rect, so 45 degrees meets the corner.
    static constexpr float kStart[4] = {-90, 0, 90, 180};
    // An origin outside 0..3 is clamped so that it cannot index past the table.
    const float start = kStart[std::clamp(origin, 0, 3)];
    const float sweep = amount * 360.0f;
    // A clockwise fill is the same wedge started at its far end: from the top (90) with an amount
    // of 0.25 the sweep is 90, so the wedge runs from 0 to 90 degrees, the upper right quarter.
    const float from = clockwise ? start - sweep : start; // the wedge, counter-clockwise from `from`
    const Vec2 c = r.center();
    auto dir = [&](float deg) {
        float a = deg * kDeg2Rad;
        return Vec2{std::cos(a) * r.width, std::sin(a) * r.height};
    };
    UIMesh result;
    // Two half planes can only cut a wedge of up to 180 degrees, so a larger sweep is built from
    // two pieces: 270 becomes 180 and 90. Each piece starts from a fresh copy of the uncut mesh.
    for (float done = 0; done < sweep; done += 180) {
        const float a0 = from + done, a1 = from + std::min(sweep, done + 180);
        UIMesh piece = mesh;
        Vec2 d0 = dir(a0), d1 = dir(a1);
        // n0 is d0 turned a quarter counter-clockwise and n1 is d1 turned a quarter clockwise, so
        // both point into the wedge.
        Vec2 n0{-d0.y, d0.x}, n1{d1.y, -d1.x};
        piece.ClipHalfPlane(n0, Vec2::Dot(n0, c));
        piece.ClipHalfPlane(n1, Vec2::Dot(n1, c));
        result.Append(piece);
    }
    mesh = std::move(result);
}

} // namespace

void Image::PopulateMesh(UIMesh& out, const Rect& r, const UIMeshContext& context)
{
    if (r.width <= 0 || r.height <= 0)
        return;
    const Color c = EffectiveColor();
    // A separate mesh is needed because ClipFill cuts or clears all it is given, and out may
    // already hold other graphics.
    UIMesh mesh;
    // An atlas sprite is looked up now: its texels move whenever the atlas rasterises again.
    Sprite source = sprite;
    TextureKey tex{TextureKey::Kind::External, sprite.texture};
    if (sprite.fromAtlas()) {
        const SpriteAtlas::Region* region = context.sprites ? context.sprites->Resolve(sprite.atlasEntry) : nullptr;
        // Emptied first, so that an entry that does not resolve leaves none of the old sprite's
        // data behind.
        source = Sprite{};
        if (region) {
            source.texture = 1; // any non-zero name: the key below says which page
            source.textureWidth = source.textureHeight = SpriteAtlas::kPageSize;
            source.rect = region->texels;
            source.borderLeft = region->borderTexels[0];
            source.borderBottom = region->borderTexels[1];
            source.borderRight = region->borderTexels[2];
            source.borderTop = region->borderTexels[3];
            source.pixelsPerUnit = region->pixelsPerUnit;
            tex = {TextureKey::Kind::SpritePage, static_cast<uint32_t>(region->page)};
        }
    }
    if (cornerRadius > 0) {
        // At most half the shorter side: a 100 by 40 rect with radius 30 gets 20, so opposite
        // corners meet without overlapping.
        float radius = std::min({cornerRadius, r.width * 0.5f, r.height * 0.5f});
        // Both inner coordinates are 0.5, so each corner shows a quarter of the circle while the
        // strips between stretch its centre line.
        Slice sx{{r.xMin(), r.xMin() + radius, r.xMax() - radius, r.xMax()}, {0, 0.5f, 0.5f, 1}};
        Slice sy{{r.yMin(), r.yMin() + radius, r.yMax() - radius, r.yMax()}, {0, 0.5f, 0.5f, 1}};
        AddSliced(mesh, {TextureKey::Kind::Circle, 0}, sx, sy, c);
    } else if (!source.Valid()) {
        // The texture rect has no size, so every vertex samples the middle of the white texture.
        mesh.AddQuad({TextureKey::Kind::White, 0}, r, Rect(0.5f, 0.5f, 0, 0), c);
    } else {
        const float tw = static_cast<float>(source.textureWidth), th = static_cast<float>(source.textureHeight);
        const Rect& sr = source.rect;
        // Sprite rects count rows from the top of the picture; local y counts up from the bottom.
        const float u0 = sr.xMin() / tw, u1 = sr.xMax() / tw;
        // A sprite in rows 0 to 64 of a 256-row texture gets vBottom 0.25 and vTop 0.
        const float vBottom = sr.yMax() / th, vTop = sr.yMin() / th;
        if (type == Type::Sliced) {
            // At 100 pixels per unit and a multiplier of 1, a texel is one canvas unit; a
            // multiplier of 2 makes a 20-texel border 10 units wide. The lower bounds prevent
            // division by zero.
            const float unitsPerTexel =
                100.0f / std::max(source.pixelsPerUnit, 1e-3f) / std::max(pixelsPerUnitMultiplier, 1e-3f);
            float l = source.borderLeft * unitsPerTexel, rr = source.borderRight * unitsPerTexel;
            float b = source.borderBottom * unitsPerTexel, t = source.borderTop * unitsPerTexel;
            // Only the positions shrink. The texture coordinates below keep the full borders, so
            // corner art is squeezed, not cropped.
            FitBorders(r.width, l, rr);
            FitBorders(r.height, b, t);
            Slice sx{{r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()},
                     {u0, (sr.xMin() + source.borderLeft) / tw, (sr.xMax() - source.borderRight) / tw, u1}};
            Slice sy{{r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()},
                     {vBottom, (sr.yMax() - source.borderBottom) / th, (sr.yMin() + source.borderTop) / th, vTop}};
            AddSliced(mesh, tex, sx, sy, c);
        } else if (preserveAspect && sr.width > 0 && sr.height > 0) {
            // The largest rect of the sprite's shape that fits, centred.
            const float k = std::min(r.width / sr.width, r.height / sr.height);
            // A 50 by 50 sprite in a 200 by 100 rect gets k = min(4, 2) = 2, so it is drawn 100 by
            // 100 with 50 units free on either side.
            const float w = sr.width * k, h = sr.height * k;
            mesh.AddQuad(tex, Rect(r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h),
                         Rect(u0, vBottom, u1 - u0, vTop - vBottom), c);
        } else {
            mesh.AddQuad(tex, r, Rect(u0, vBottom, u1 - u0, vTop - vBottom), c);
        }
    }
    if (type == Type::Filled)
        ClipFill(mesh, r, fillMethod, fillOrigin, fillAmount, fillClockwise);
    out.Append(mesh);
}

} // namespace engine
