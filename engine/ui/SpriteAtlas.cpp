/*
 * Keeps a list of named SVG sprites and, on demand, rasterises them all into shared RGBA pages at
 * one scale. Manifest entries, files and in-memory SVG all end in AddSource, which only stores the
 * text and marks the atlas dirty. Pixels and positions appear later, when EnsureScale finds the
 * atlas dirty or the rounded scale changed and calls Rebuild. A sprite is known outside by its
 * index in the entry list, which stays valid across rebuilds, while the Region that Resolve gives
 * for it is recomputed each time.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/ui/SvgRasterizer.h"

namespace engine {
namespace {

// With padding on both sides the largest cell is 1024 + 2 * 2 = 1028 texels, below kPageSize, so
// one sprite always fits an empty page. Rebuild relies on this when it opens a page without
// checking again.
constexpr int kMaxSpriteSide = 1024; // texels; a larger sprite is drawn from a smaller raster

// Transparent texels take the colour of an opaque neighbour, so that bilinear filtering at a sprite's edge
// fades to the sprite's own colour instead of to black.
void BleedEdges(std::vector<uint8_t>& rgba, int w, int h)
{
    std::vector<uint8_t> src = rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            if (p[3] != 0)
                continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const uint8_t* q = &src[(static_cast<size_t>(ny) * w + nx) * 4];
                    if (q[3] != 0) {
                        p[0] = q[0];
                        p[1] = q[1];
                        p[2] = q[2];
                        // Setting both counters past 1 ends both loops, since a plain break would
                        // leave only the inner one.
                        dy = dx = 2; // first neighbour found
                    }
                }
        }
}

} // namespace

// A null argument becomes the null rasteriser, so the other methods can use _rasterizer without
// checking it.
SpriteAtlas::SpriteAtlas(std::unique_ptr<SvgRasterizer> rasterizer)
    : _rasterizer(rasterizer ? std::move(rasterizer) : std::make_unique<NullSvgRasterizer>())
{
}

// Defined here because the header only forward-declares SvgRasterizer, and unique_ptr needs the
// complete type to delete it.
SpriteAtlas::~SpriteAtlas() = default;

bool SpriteAtlas::drawsPixels() const { return _rasterizer->DrawsPixels(); }

bool SpriteAtlas::LoadManifest(const std::filesystem::path& file)
{
    std::string text;
    if (!ReadFileOrLog(file, kMaxFileBytes, text, "SpriteAtlas", "the UI draws without its art"))
        return false;
    return AddManifest(text, file);
}

// False means the whole text was unusable and nothing was added. Once the "sprites" object is
// found the result is true, even if each entry in it was then left out.
bool SpriteAtlas::AddManifest(std::string_view text, const std::filesystem::path& file)
{
    std::string problem;
    std::optional<nlohmann::json> parsed = ParseJson(text, problem);
    if (!parsed) {
        Log::Error("[SpriteAtlas] " + file.string() + ": not valid JSON (" + problem +
                   "); the UI draws without its art");
        return false;
    }
    nlohmann::json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        Log::Error("[SpriteAtlas] " + file.string() + ": expected an object with a \"sprites\" object");
        return false;
    }
    const std::filesystem::path folder = file.parent_path();
    for (auto& [name, entry] : doc["sprites"].items()) {
        const std::string where = file.string() + ": sprites." + name;
        // Checked as doubles before any float cast: 1e39 is a finite double and no float at all.
        auto number = [](const nlohmann::json& v, double low) {
            return v.is_number() && v.get<double>() >= low && v.get<double>() <= kMaxDesignSide;
        };
        if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string()) {
            Log::Error("[SpriteAtlas] " + where + ": expected an object with a \"file\" string; left out");
            continue;
        }
        const std::string svgName = entry["file"].get<std::string>();
        // Art files sit beside the manifest: a name never leaves the folder.
        if (svgName.empty() || svgName.find('/') != std::string::npos || svgName.find('\\') != std::string::npos ||
            svgName.find("..") != std::string::npos) {
            Log::Error("[SpriteAtlas] " + where + ".file: \"" + svgName +
                       "\" must be a plain file name in the manifest's folder; left out");
            continue;
        }
        // value() returns by value; binding it to a const reference keeps the temporary alive to
        // the end of this iteration. A missing "size" gives a null value, which the array test
        // below refuses.
        const nlohmann::json& size = entry.value("size", nlohmann::json());
        // number() lets 0 through, as borders need it, so the sides are tested again for being
        // above 0. A side of 0.5 passes here and is raised to 1 in AddSource.
        if (!size.is_array() || size.size() != 2 || !number(size[0], 0) || !number(size[1], 0) ||
            size[0].get<double>() <= 0 || size[1].get<double>() <= 0) {
            Log::Error("[SpriteAtlas] " + where + ".size: expected [width, height] above 0 and at most " +
                       std::to_string(static_cast<int>(kMaxDesignSide)) + "; left out");
            continue;
        }
        Border slice{};
        if (entry.contains("slice")) {
            const nlohmann::json& s = entry["slice"];
            bool ok = s.is_array() && s.size() == 4;
            for (size_t i = 0; ok && i < 4; ++i)
                ok = number(s[i], 0);
            if (!ok) {
                Log::Error("[SpriteAtlas] " + where + ".slice: expected [left, bottom, right, top] of 0 to " +
                           std::to_string(static_cast<int>(kMaxDesignSide)) + "; the sprite is drawn unsliced");
            } else {
                // Copied only after all four values passed, so a bad slice leaves every border at
                // 0 rather than some of them set.
                for (size_t i = 0; i < 4; ++i)
                    slice[i] = s[i].get<float>();
            }
        }
        Add(name, folder / svgName, {size[0].get<float>(), size[1].get<float>()}, slice);
    }
    return true;
}

int SpriteAtlas::Add(const std::string& name, const std::filesystem::path& svgFile, Vec2 designSize, Border slice)
{
    // Art stays in its folder: a link out of it (to /dev/zero, to another user's files) is not followed.
    std::string svg;
    // The result is not checked: empty text is enough for AddSource to mark the entry broken, and
    // the entry still gets an index.
    ReadFileOrLog(svgFile, kMaxFileBytes, svg, "SpriteAtlas", "sprite \"" + name + "\" draws as colour",
                  svgFile.parent_path());
    return AddSource(name, std::move(svg), designSize, slice, svgFile.string());
}

int SpriteAtlas::AddSource(const std::string& name, std::string svg, Vec2 designSize, Border slice, std::string origin)
{
    Entry e;
    e.name = name;
    e.origin = origin.empty() ? "sprite \"" + name + "\"" : std::move(origin);
    e.broken = svg.empty();
    e.svg = std::move(svg);
    // At least 1 unit a side, because Rebuild divides by the size to get texels per unit.
    e.size = {std::max(designSize.x, 1.0f), std::max(designSize.y, 1.0f)};
    e.slice = slice;
    _dirty = true;
    const int existing = FindEntry(name);
    // Replacing in place keeps the index, so Sprites already handed out show the new art. The new
    // entry is not placed yet, so Resolve gives null for it until the next EnsureScale.
    if (existing >= 0) {
        _entries[static_cast<size_t>(existing)] = std::move(e);
        return existing;
    }
    _entries.push_back(std::move(e));
    return static_cast<int>(_entries.size()) - 1;
}

// Linear search by exact name. AddSource looks here before it appends, which keeps names unique.
int SpriteAtlas::FindEntry(std::string_view name) const
{
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].name == name)
            return static_cast<int>(i);
    return -1;
}

bool SpriteAtlas::Has(std::string_view name) const { return FindEntry(name) >= 0; }

Vec2 SpriteAtlas::DesignSize(std::string_view name) const
{
    const int i = FindEntry(name);
    return i < 0 ? Vec2{} : _entries[static_cast<size_t>(i)].size;
}

Sprite SpriteAtlas::Find(std::string_view name) const
{
    Sprite s;
    s.atlasEntry = FindEntry(name);
    // A miss leaves atlasEntry at -1. That Sprite stays a miss even if the name is added later;
    // Find must be called again.
    if (s.atlasEntry < 0 && std::find(_missLogged.begin(), _missLogged.end(), name) == _missLogged.end()) {
        _missLogged.emplace_back(name);
        Log::Warning("[SpriteAtlas] no sprite named \"" + std::string(name) + "\"; it draws as plain colour");
    }
    return s;
}

// The pointer leads into _entries, so adding a sprite can invalidate it and a rebuild changes what
// it points to. Keep the index and resolve it again instead.
const SpriteAtlas::Region* SpriteAtlas::Resolve(int entry) const
{
    if (entry < 0 || static_cast<size_t>(entry) >= _entries.size())
        return nullptr;
    const Entry& e = _entries[static_cast<size_t>(entry)];
    return e.placed ? &e.region : nullptr;
}

void SpriteAtlas::EnsureScale(float pixelsPerUnit)
{
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0)
        pixelsPerUnit = 1;
    // The small subtraction keeps a scale a hair above a step from jumping to the next: 1.0001 /
    // 0.125 = 8.0008, less 0.001 rounds up to 8, giving 1.0. A true 1.01 gives 8.08, rounds up to
    // 9 and yields 1.125. The max keeps tiny scales from becoming 0.
    const float scale = std::max(kScaleStep, std::ceil(pixelsPerUnit / kScaleStep - 1e-3f) * kScaleStep);
    // Exact comparison works because both sides are multiples of 0.125, which floats hold exactly.
    if (!_dirty && scale == _scale)
        return;
    Rebuild(scale);
}

void SpriteAtlas::Rebuild(float scale)
{
    _scale = scale;
    _dirty = false;
    const bool pixels = _rasterizer->DrawsPixels();
    // Every sprite may move, so old pixels are wiped and all existing pages get a new version,
    // including those the new layout may not reach.
    for (Page& p : _pages) {
        if (pixels)
            std::fill(p.rgba.begin(), p.rgba.end(), 0);
        p.version = ++_versionCounter;
    }

    // Tallest first: shelves waste less.
    std::vector<size_t> order(_entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    auto texelsOf = [scale](const Entry& e) {
        // Clamped as floats: a size given in code (AddSource) is not range-checked like a manifest's.
        auto side = [scale](float units) {
            // Rounded up so that a fraction of a texel is not lost: 100 units at scale 1.125 is
            // 112.5, so 113 texels. A 2000-unit side at scale 1 is cut to 1024.
            return static_cast<int>(std::clamp(std::ceil(units * scale), 1.0f, static_cast<float>(kMaxSpriteSide)));
        };
        return std::pair<int, int>{side(e.size.x), side(e.size.y)};
    };
    // Stable, so sprites of equal height keep their entry order and the same input gives the same
    // layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return texelsOf(_entries[a]).second > texelsOf(_entries[b]).second; });

    int page = 0, shelfX = 0, shelfY = 0, shelfHeight = 0;
    bool fullLogged = false;
    std::vector<uint8_t> raster;
    for (size_t index : order) {
        Entry& e = _entries[index];
        e.placed = false;
        if (e.broken)
            continue;
        const auto [w, h] = texelsOf(e);
        const int cellW = w + 2 * kPadding, cellH = h + 2 * kPadding;
        // A cell 117 texels wide fits 17 times in a row (1989); the 18th would reach 2106, past
        // 2048, and starts a new shelf.
        if (shelfX + cellW > kPageSize) { // next shelf
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + cellH > kPageSize) { // next page
            ++page;
            shelfX = shelfY = shelfHeight = 0;
        }
        // The page number never goes back, so from here on all remaining sprites are skipped,
        // small ones too. They are not marked broken, so a rebuild at a smaller scale can still
        // place them.
        if (page >= kMaxPages) {
            if (!fullLogged)
                Log::Error("[SpriteAtlas] the UI art does not fit " + std::to_string(kMaxPages) + " pages at scale " +
                           std::to_string(scale) + "; later sprites draw as colour");
            fullLogged = true;
            continue;
        }
        // One push is enough: page rises by one at a time and each new page is created by the
        // sprite that opened it.
        if (static_cast<size_t>(page) >= _pages.size()) {
            Page p;
            if (pixels)
                p.rgba.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
            p.version = ++_versionCounter;
            _pages.push_back(std::move(p));
        }
        const int x = shelfX + kPadding, y = shelfY + kPadding;
        // The cell is taken before rasterising, so a sprite that fails below leaves a gap until
        // the next rebuild, which skips it.
        shelfX += cellW;
        shelfHeight = std::max(shelfHeight, cellH);

        if (pixels) {
            std::string error;
            // The size test also guards the row copy below, which reads w * h * 4 bytes from
            // raster.
            if (!_rasterizer->Rasterize(e.svg, w, h, raster, error) ||
                raster.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
                Log::Error("[SpriteAtlas] " + e.origin + ": " + (error.empty() ? "no pixels" : error) + "; sprite \"" +
                           e.name + "\" draws as colour");
                // Stays set through later rebuilds, so the fault is not logged again; only
                // replacing the entry clears it.
                e.broken = true;
                continue;
            }
            BleedEdges(raster, w, h);
            Page& p = _pages[static_cast<size_t>(page)];
            for (int row = 0; row < h; ++row)
                std::copy_n(&raster[static_cast<size_t>(row) * w * 4], static_cast<size_t>(w) * 4,
                            &p.rgba[(static_cast<size_t>(y + row) * kPageSize + x) * 4]);
            ++_rasterizations;
        }
        // Taken from the rounded size, not from scale: 100 units in 113 texels gives 1.13, so a
        // border of 10 units becomes 11.3 texels and pixelsPerUnit 113.
        const float sx = static_cast<float>(w) / e.size.x, sy = static_cast<float>(h) / e.size.y;
        e.region.page = page;
        e.region.texels =
            Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        e.region.borderTexels = {e.slice[0] * sx, e.slice[1] * sy, e.slice[2] * sx, e.slice[3] * sy};
        e.region.pixelsPerUnit = 100 * sx;
        e.placed = true;
    }
}

} // namespace engine
