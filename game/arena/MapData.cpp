/*
 * Turns a map's JSON into a MapData and tells whether a point lies in one of its buildings or
 * waters. LoadNamed checks the name and gives a path to Load, which reads the file and gives its
 * text to Parse; a failure at any of these steps is logged and ends in nullopt. Parse takes the
 * fields through one Reader, which logs a bad field with its path, counts it and returns a default
 * so that reading goes on. The count is looked at once, at the end: a single error drops the whole
 * map, so callers get a fully checked map or none.
 */
#include "game/arena/MapData.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace game {
namespace {

using nlohmann::json;

// What a number of a map may be. The bounds sit far beyond any map the game uses (the shipped ones are
// 250 x 250) and keep every value a finite float that the physics and navigation builds accept: 1e39 is
// infinity as a float and once tripped the physics engine's assertions.
struct Limits {
    double lo, hi;
    bool aboveLo = false; // lo itself is refused

    // Both comparisons are false for NaN, so it is refused whatever the bounds.
    bool Allow(double v) const { return (aboveLo ? v > lo : v >= lo) && v <= hi; }
    // Says the range in words for the error text, so it must keep step with Allow: {0, 2000, true}
    // reads "above 0 and at most 2000".
    std::string Words() const
    {
        char text[96];
        std::snprintf(text, sizeof text, aboveLo ? "above %g and at most %g" : "from %g to %g", lo, hi);
        return text;
    }
};

constexpr double kMaxLength = 2000; // world units; the navigation grid would refuse a larger map anyway
// The map is centred on the origin, so its points reach only half its size: 125 each way on a 250
// x 250 map. This range is wider on purpose of being a mere bound; Parse's inside check is what
// ties a point to the map.
constexpr Limits kCoordinate{-kMaxLength, kMaxLength};
constexpr Limits kPositiveLength{0, kMaxLength, true};
constexpr Limits kLength{0, kMaxLength};
constexpr Limits kHeight{0, 1000, true};
constexpr Limits kDegrees{-360, 360};

// Collects errors while reading so that one bad field does not hide the next.
class Reader {
public:
    // The source is only the label that starts each error line, such as the file's path.
    explicit Reader(std::string source) : _source(std::move(source)) {}

    bool Ok() const { return _errors == 0; }

    // The path leads from the top of the JSON to the bad value, such as map.buildings[2].size, and
    // the expected text completes the sentence. Counting here is what makes Parse refuse the map.
    void Fail(const std::string& path, const std::string& expected)
    {
        ++_errors;
        engine::Log::Error("[MapData] " + _source + ": " + path + ": expected " + expected);
    }

    // Null means absent, already reported if the field was required, so callers return their
    // default without a second error. An obj that is no object counts as lacking the field. A JSON
    // null is present and goes on to the caller's type check, so it is an error even for an
    // optional field. The pointer leads into obj and lives no longer than it.
    const json* Field(const json& obj, const char* key, const std::string& path, bool required = true)
    {
        if (obj.is_object()) {
            auto it = obj.find(key);
            if (it != obj.end())
                return &*it;
        }
        if (required)
            Fail(path + "." + key, "a value (the field is missing)");
        return nullptr;
    }

    float Number(const json& obj, const char* key, const std::string& path, Limits limits)
    {
        const json* v = Field(obj, key, path);
        if (!v)
            return 0;
        // The check is made on the double, before narrowing: 1e39 is still finite there and is
        // refused by its size.
        if (!v->is_number() || !limits.Allow(v->get<double>())) {
            Fail(path + "." + key, "a number " + limits.Words());
            return 0;
        }
        return v->get<float>();
    }

    /// A whole number in [lo, hi]; checked as a double first, since casting one out of range is undefined.
    int Whole(const json& obj, const char* key, const std::string& path, int lo, int hi, const std::string& expected)
    {
        const json* v = Field(obj, key, path);
        if (!v)
            return lo;
        // Anything but a number becomes NaN, which fails the negated range test below, so one
        // error covers wrong type, out of range and fractions: 2.0 is taken as 2, 2.5 is refused.
        const double d = v->is_number() ? v->get<double>() : std::nan("");
        if (!(d >= lo && d <= hi) || d != std::trunc(d)) {
            Fail(path + "." + key, expected);
            return lo;
        }
        return static_cast<int>(d);
    }

    // A field of the wrong type is an error even when it is optional; the fallback then only lets
    // the reading go on.
    std::string Text(const json& obj, const char* key, const std::string& path, const std::string& fallback = "",
                     bool required = true)
    {
        const json* v = Field(obj, key, path, required);
        if (!v)
            return fallback;
        if (!v->is_string()) {
            Fail(path + "." + key, "a string");
            return fallback;
        }
        return v->get<std::string>();
    }

    bool Flag(const json& obj, const char* key, const std::string& path, bool fallback)
    {
        const json* v = Field(obj, key, path, false);
        if (!v)
            return fallback;
        if (!v->is_boolean()) {
            Fail(path + "." + key, "true or false");
            return fallback;
        }
        return v->get<bool>();
    }

    engine::Vec2 Vec2(const json& v, const std::string& path, Limits limits = kCoordinate)
    {
        // The length must match exactly: [1, 2, 3] is refused as a point, not cut short.
        if (!Numbers(v, 2, limits)) {
            Fail(path, "an array of two numbers [x, y], each " + limits.Words());
            return {};
        }
        return {v[0].get<float>(), v[1].get<float>()};
    }

    engine::Vec3 Vec3(const json& v, const std::string& path)
    {
        if (!Numbers(v, 3, kCoordinate)) {
            Fail(path, "an array of three numbers [x, y, z], each " + kCoordinate.Words());
            return {};
        }
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    engine::Vec2 Vec2Field(const json& obj, const char* key, const std::string& path, Limits limits = kCoordinate)
    {
        const json* v = Field(obj, key, path);
        return v ? Vec2(*v, path + "." + key, limits) : engine::Vec2{};
    }

    engine::Color ColorField(const json& obj, const char* key, const std::string& path, engine::Color fallback,
                             bool required = true)
    {
        std::string hex = Text(obj, key, path, "", required);
        // Text has already reported a missing or mistyped field where that is an error, so the
        // fallback goes back without another message.
        if (hex.empty())
            return fallback;
        engine::Color c;
        if (!engine::Color::FromHex(hex.c_str(), c)) {
            Fail(path + "." + key, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return fallback;
        }
        return c;
    }

    /// Calls each(element, path) for every element of an array field.
    template <typename Fn>
    void Array(const json& obj, const char* key, const std::string& path, Fn each, bool required = true)
    {
        const json* v = Field(obj, key, path, required);
        if (!v)
            return;
        if (!v->is_array()) {
            Fail(path + "." + key, "an array");
            return;
        }
        for (size_t i = 0; i < v->size(); ++i)
            each((*v)[i], path + "." + key + "[" + std::to_string(i) + "]");
    }

private:
    static bool Numbers(const json& v, size_t count, Limits limits)
    {
        if (!v.is_array() || v.size() != count)
            return false;
        for (const json& e : v)
            if (!e.is_number() || !limits.Allow(e.get<double>()))
                return false;
        return true;
    }

    std::string _source;
    int _errors = 0;
};

// Even-odd test: counts the edges crossed by a ray from p towards +x, an odd count meaning inside.
// In the square (0,0) (4,0) (4,4) (0,4), the point (1,1) has only the edge at x = 4 to its right,
// so it is inside; (5,1) has none.
bool PointInPolygon(engine::Vec2 p, const std::vector<engine::Vec2>& poly)
{
    bool inside = false;
    // j trails i by one, starting at the last point, so the closing edge is tested too. With no
    // points the wrapped start index is never used.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const engine::Vec2 &a = poly[i], &b = poly[j];
        // The first test passes only when the ends lie on different sides of p's height, so the
        // division never meets a level edge. A corner exactly at p's height counts as below, which
        // keeps a ray through it from counting both edges of one crossing.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

} // namespace

bool MapData::InsideBuilding(engine::Vec2 p, float margin) const
{
    for (const MapBox& b : buildings) {
        engine::Vec2 d = p - b.center;
        // Turns the offset back by the building's angle so the test can use its own axes. For a
        // building of 8 x 2 turned 90 degrees, the offset (0,3) becomes (3,0), within the half
        // length of 4; unturned, it would miss.
        if (b.rotation != 0) {
            float a = -b.rotation * engine::kDeg2Rad;
            d = {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
        }
        // The margin widens the rectangle on all four sides, corners staying square, and a point
        // exactly on the edge is inside.
        if (std::fabs(d.x) <= b.size.x * 0.5f + margin && std::fabs(d.y) <= b.size.y * 0.5f + margin)
            return true;
    }
    return false;
}

bool MapData::InsideWater(engine::Vec2 p) const
{
    for (const MapPolygon& w : water)
        if (w.points.size() >= 3 && PointInPolygon(p, w.points))
            return true;
    return false;
}

std::optional<MapData> MapData::Parse(const std::string& text, const std::string& source)
{
    std::string problem;
    const std::optional<json> parsed = engine::ParseJson(text, problem);
    if (!parsed) {
        engine::Log::Error("[MapData] " + source + ": not valid JSON (" + problem + ")");
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        engine::Log::Error("[MapData] " + source + ": not a JSON object but " + parsed->type_name());
        return std::nullopt;
    }
    const json& root = *parsed;
    Reader r(source);
    MapData m;
    const std::string top = "map";
    m.name = r.Text(root, "name", top);
    m.theme = r.Text(root, "theme", top, "city", false);
    // Whole treats its field as required, so the optional seed is read only when present;
    // otherwise m.seed keeps its initial value. The upper bound is int's because Whole returns an
    // int.
    if (root.contains("seed"))
        m.seed = static_cast<unsigned>(
            r.Whole(root, "seed", top, 0, std::numeric_limits<int>::max(), "a whole number from 0"));
    m.size = r.Vec2Field(root, "size", top, kPositiveLength);
    m.clearColor = r.ColorField(root, "clearColor", top, {0.5f, 0.7f, 0.9f});
    m.groundColor = r.ColorField(root, "groundColor", top, {0.5f, 0.6f, 0.45f});
    m.streetColor = r.ColorField(root, "streetColor", top, {0.35f, 0.35f, 0.4f});

    // Looks at m.size, so the size must be read before any list whose points are checked.
    auto inside = [&](engine::Vec2 p, const std::string& path) {
        if (!m.Contains(p))
            r.Fail(path,
                   "a point inside the map (" + std::to_string(m.size.x) + " x " + std::to_string(m.size.y) + ")");
    };
    r.Array(root, "spawners", top, [&](const json& s, const std::string& path) {
        MapSpawner sp;
        sp.position = r.Vec2Field(s, "position", path);
        inside(sp.position, path + ".position");
        sp.direction = r.Whole(s, "direction", path, 0, 3, "0, 1, 2 or 3");
        m.spawners.push_back(sp);
    });
    // A refused entry is still added to its list, so this fires only for an empty or unreadable
    // list, not for one bad spawner.
    if (m.spawners.empty())
        r.Fail(top + ".spawners", "at least one leader start point");
    r.Array(root, "interestPoints", top, [&](const json& p, const std::string& path) {
        m.interestPoints.push_back(r.Vec2(p, path));
        inside(m.interestPoints.back(), path);
    });
    if (m.interestPoints.empty())
        r.Fail(top + ".interestPoints", "at least one interest point");
    r.Array(root, "botSpawns", top, [&](const json& a, const std::string& path) {
        // Only the centre must lie on the map; the area's rim may reach past the edge. The list
        // itself is required but may be empty.
        MapArea area{r.Vec2Field(a, "center", path), r.Number(a, "diameter", path, kPositiveLength)};
        inside(area.center, path + ".center");
        m.botSpawns.push_back(area);
    });
    r.Array(
        root, "buildings", top,
        [&](const json& b, const std::string& path) {
            MapBox box;
            box.kind = r.Text(b, "kind", path, "building", false);
            box.center = r.Vec2Field(b, "center", path);
            // Zero is refused here, unlike for streets and decorations: this size goes to the
            // building's colliders, theirs only to a flat quad.
            box.size = r.Vec2Field(b, "size", path, kPositiveLength);
            box.rotation = r.Number(b, "rotation", path, kDegrees);
            box.height = r.Number(b, "height", path, kHeight);
            box.color = r.ColorField(b, "color", path, engine::Color::White());
            // Falls back to the wall colour, so color must be read first.
            box.roofColor = r.ColorField(b, "roofColor", path, box.color, false);
            box.tag = r.Text(b, "tag", path, "Obstacle", false);
            box.seeThrough = r.Flag(b, "seeThrough", path, true);
            box.superSeeThrough = r.Flag(b, "superSeeThrough", path, false);
            m.buildings.push_back(box);
        },
        false);
    // The minimum is three points for water, which must enclose an area, and two for a trail.
    // MapBuilder takes the first water point without asking whether there is one, and relies on
    // this.
    auto polygons = [&](const char* key, std::vector<MapPolygon>& out, size_t minPoints) {
        r.Array(
            root, key, top,
            [&](const json& w, const std::string& path) {
                MapPolygon poly;
                r.Array(w, "points", path,
                        [&](const json& p, const std::string& pp) { poly.points.push_back(r.Vec2(p, pp)); });
                if (poly.points.size() < minPoints)
                    r.Fail(path + ".points", "at least " + std::to_string(minPoints) + " points");
                out.push_back(std::move(poly));
            },
            false);
    };
    polygons("water", m.water, 3);
    polygons("coinTrails", m.coinTrails, 2);
    // Both lists default to the street colour, so streetColor must be read before these calls.
    auto patches = [&](const char* key, std::vector<MapPatch>& out, const char* defaultKind, engine::Color colour) {
        r.Array(
            root, key, top,
            [&](const json& s, const std::string& path) {
                MapPatch patch;
                patch.kind = r.Text(s, "kind", path, defaultKind, false);
                patch.center = r.Vec2Field(s, "center", path);
                patch.size = r.Vec2Field(s, "size", path, kLength);
                patch.color = r.ColorField(s, "color", path, colour, false);
                out.push_back(patch);
            },
            false);
    };
    patches("streets", m.streets, "street", m.streetColor);
    patches("decorations", m.decorations, "plaza", m.streetColor);
    r.Array(
        root, "powerUpSpawns", top,
        [&](const json& p, const std::string& path) {
            m.powerUpSpawns.push_back(r.Vec2(p, path));
            inside(m.powerUpSpawns.back(), path);
        },
        false);
    r.Array(
        root, "adPlacements", top,
        [&](const json& a, const std::string& path) {
            MapAdPlacement ad;
            // Vec3 takes the value itself, so the fields are looked up first; a missing one has
            // been reported by then. The normal is kept as written, with no scaling to unit
            // length.
            const json* pos = r.Field(a, "position", path);
            const json* normal = r.Field(a, "normal", path);
            if (pos)
                ad.position = r.Vec3(*pos, path + ".position");
            if (normal)
                ad.normal = r.Vec3(*normal, path + ".normal");
            ad.size = r.Vec2Field(a, "size", path, kLength);
            m.adPlacements.push_back(ad);
        },
        false);

    // Tested only after every list is read, so the log shows all the bad fields of a map at once.
    if (!r.Ok())
        return std::nullopt;
    return m;
}

std::optional<MapData> MapData::Load(const std::filesystem::path& file)
{
    std::string text;
    if (!engine::ReadFileOrLog(file, kMaxFileBytes, text, "MapData", "the map is not loaded"))
        return std::nullopt;
    return Parse(text, file.string());
}

std::optional<MapData> MapData::LoadNamed(const std::string& name)
{
    // Map names arrive from remote configuration and saves: never let one become a path of its own.
    bool safe = !name.empty() && name.size() <= 64;
    // One bad character turns the flag off for good. With dots and slashes refused, "../x" cannot
    // leave the maps folder, while "old_town-2" becomes old_town-2.json. The cast is needed
    // because isalnum is undefined for negative char values.
    for (char c : name)
        safe = safe && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    if (!safe) {
        engine::Log::Error("[MapData] refusing map name \"" + name + "\": a map name is letters, digits, '_' or '-'");
        return std::nullopt;
    }
    return Load(engine::Paths::AssetsDir() / "maps" / (name + ".json"));
}

} // namespace game
