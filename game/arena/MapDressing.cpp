/*
 * Plans the props that dress a map as a plain list of placements, and chooses the meshes for a
 * building from its kind and size. PlanDressing hands the map to a Planner, whose constructor
 * collects the street rectangles and the points to keep clear; Run then goes through border,
 * quays, streets, crossings, decorations and roofs, each appending to one shared list. Every pass
 * that uses chance starts a stream of its own from the map's seed and a pass number, so the number
 * of draws one pass makes does not disturb the others. Within a pass the order of draws matters:
 * an added or removed draw changes what follows it.
 */
#include "game/arena/MapDressing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace game {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using Place = PropPlacement::Place;

// Pieces are stretched from this length to fit an edge, so it has to match the length the border
// and quay meshes are modelled at.
constexpr float kSegment = 5;         // metres of one border piece
constexpr float kSidewalk = 1.8f;     // metres of a street's edge given to walkers
constexpr float kFlatHeight = 0.012f; // over the street (0.01), under the decorations (0.02)
constexpr float kCrossingHeight = 0.014f;
constexpr float kRoofLift = 0.02f; // matches the roof colour quad the builder lays on every building

/// The dressing's own stream (SplitMix64), apart from the gameplay one: the same map gives the same props.
class Stream {
public:
    explicit Stream(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // The only place where the state moves. Unit, Range, Chance and Pick each use up exactly one
    // value; the sums and products wrap around, which is well defined for unsigned numbers.
    uint64_t Next()
    {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 24 bits, as many as a float holds exactly, so the result is at least 0 and
    // never rounds up to 1: the largest is 16777215 / 16777216.
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    bool Chance(float p) { return Unit() < p; }
    // The list must not be empty, as the remainder by its size would divide by zero.
    template <typename T>
    const T& Pick(const std::vector<T>& v)
    {
        return v[Next() % v.size()];
    }

private:
    uint64_t _state;
};

enum class Theme { City, Harbour, Farm, Ruins };

// Any theme text other than farm and ruins ends up as a city or, once the map has water, a
// harbour. A farm or ruins map with water keeps its theme and so gets no quays.
Theme ThemeOf(const MapData& d)
{
    if (d.theme == "farm")
        return Theme::Farm;
    if (d.theme == "ruins")
        return Theme::Ruins;
    return d.water.empty() ? Theme::City : Theme::Harbour;
}

struct Rect {
    Vec2 lo, hi;
    // A positive margin grows the rectangle here, whereas in MapData::Contains it shrinks the map.
    bool Contains(Vec2 p, float margin = 0) const
    {
        return p.x >= lo.x - margin && p.x <= hi.x + margin && p.y >= lo.y - margin && p.y <= hi.y + margin;
    }
};

Rect RectOf(const MapPatch& p) { return {p.center - p.size * 0.5f, p.center + p.size * 0.5f}; }

class Planner {
public:
    explicit Planner(const MapData& d) : _d(d), _theme(ThemeOf(d))
    {
        for (const MapSpawner& s : d.spawners)
            _keepClear.push_back(s.position);
        for (const MapArea& a : d.botSpawns)
            _keepClear.push_back(a.center);
        for (Vec2 p : d.powerUpSpawns)
            _keepClear.push_back(p);
        // Kept in the order of the map's streets, one rectangle each; Streets passes its loop
        // index to InOtherStreet as the street to leave out.
        for (const MapPatch& s : d.streets)
            _streets.push_back(RectOf(s));
    }

    std::vector<PropPlacement> Run()
    {
        // The numbers given to Seed identify the passes. Renumbering one changes what it places on
        // every map, while swapping two calls only changes the order of the list.
        Border(Stream(Seed(1)));
        if (_theme == Theme::Harbour)
            Quays(Stream(Seed(2)));
        Streets(Stream(Seed(3)));
        if (_theme == Theme::City || _theme == Theme::Harbour)
            Crossings();
        Decorations(Stream(Seed(4)));
        Roofs(Stream(Seed(5)));
        // Moves the list out, so a Planner is good for one Run.
        return std::move(_out);
    }

private:
    // The shift leaves the low eight bits to the pass: seed 3 and pass 2 give 768 ^ 2 = 770. Pass
    // numbers must stay below 256, or they would run into the seed's bits.
    uint64_t Seed(uint64_t pass) const { return (static_cast<uint64_t>(_d.seed) << 8) ^ pass; }

    // The radius is the room the prop needs: it shrinks the map, grows the buildings and adds to
    // the clearance around start points, neutral areas and power-ups.
    bool OnOpenGround(Vec2 p, float radius) const
    {
        if (!_d.Contains(p, radius) || _d.InsideBuilding(p, radius))
            return false;
        // Water is probed at the centre and at four points on the rim, not over the whole disc.
        for (Vec2 o : {Vec2{0, 0}, Vec2{radius, 0}, Vec2{-radius, 0}, Vec2{0, radius}, Vec2{0, -radius}})
            if (_d.InsideWater(p + o))
                return false;
        for (Vec2 k : _keepClear)
            if ((p - k).Magnitude() < kPropClearance + radius)
                return false;
        return true;
    }

    /// Whether p lies in a street other than `self` (a crossroads), grown by margin.
    bool InOtherStreet(Vec2 p, size_t self, float margin) const
    {
        for (size_t i = 0; i < _streets.size(); ++i)
            if (i != self && _streets[i].Contains(p, margin))
                return true;
        return false;
    }

    // For everything except roof props, which also need a building index and fill in their
    // placement themselves. Border and flat pieces pass a radius of 0.
    void Add(Place place, const char* mesh, Vec2 at, float height, float yaw, float radius, Vec3 scale = Vec3::One(),
             Color tint = Color::White())
    {
        PropPlacement p;
        p.place = place;
        p.mesh = mesh;
        p.position = engine::ToWorld(at, height);
        p.yaw = yaw;
        p.scale = scale;
        p.tint = tint;
        p.radius = radius;
        _out.push_back(std::move(p));
    }

    /// One piece a segment along each edge, standing just outside it on the invisible wall; none over water.
    void Border(Stream rng)
    {
        const char* mesh = _theme == Theme::Farm ? "hedge" : _theme == Theme::Ruins ? "ruin_wall" : "fence";
        const float depth = _theme == Theme::Farm ? 0.5f : 0.3f; // half the piece's thickness
        const Vec2 h = _d.HalfExtents();
        struct Edge {
            Vec2 from, step, out;
            float yaw;
        };
        // Rounds to a whole number of pieces, which are then stretched to fill the edge without a
        // gap: 250 m take 50 pieces of 5 m, 12 m take 2 pieces of 6 m at a scale of 1.2. At least
        // one piece is kept, since the count is divided by below.
        const int alongX = std::max(1, static_cast<int>(std::round(_d.size.x / kSegment)));
        const int alongY = std::max(1, static_cast<int>(std::round(_d.size.y / kSegment)));
        // Each edge has its starting corner, the step from piece to piece, the direction out of
        // the map and the yaw that goes with that direction.
        const Edge edges[] = {
            {{-h.x, h.y}, {_d.size.x / static_cast<float>(alongX), 0}, {0, 1}, 0},
            {{-h.x, -h.y}, {_d.size.x / static_cast<float>(alongX), 0}, {0, -1}, 180},
            {{h.x, -h.y}, {0, _d.size.y / static_cast<float>(alongY)}, {1, 0}, 90},
            {{-h.x, -h.y}, {0, _d.size.y / static_cast<float>(alongY)}, {-1, 0}, 270},
        };
        for (const Edge& e : edges) {
            // Only the two edges that run along x have a step in x.
            const int n = e.step.x != 0 ? alongX : alongY;
            const float length = e.step.Magnitude();
            for (int i = 0; i < n; ++i) {
                // The half step centres the piece on its stretch, and depth moves it out until its
                // inner face lies on the map's edge. On a 250 x 250 map the first fence piece of
                // the upper edge stands at (-122.5, 125.3).
                const Vec2 at = e.from + e.step * (static_cast<float>(i) + 0.5f) + e.out * depth;
                // Looks half a metre inside the edge, because the piece itself stands outside the
                // map, where the water's outline may already have ended.
                if (_d.InsideWater(at - e.out * (depth + 0.5f)))
                    continue;
                // Ruined walls are turned end for end at random so the breaches do not repeat in step.
                const float flip = _theme == Theme::Ruins && rng.Chance(0.5f) ? 180.0f : 0.0f;
                Add(Place::Border, mesh, at, 0, e.yaw + flip, 0, {length / kSegment, 1, 1});
            }
        }
    }

    /// A stone edge along every side of the water that lies inside the map, with crates stacked on it here
    /// and there; broken where a pier meets the water.
    void Quays(Stream rng)
    {
        const Vec2 h = _d.HalfExtents();
        for (const MapPolygon& w : _d.water) {
            // The sides below are those of a bounding box, so only water with four corners is
            // edged; other shapes go without a quay.
            if (w.points.size() != 4)
                continue;
            Vec2 lo = w.points.front(), hi = lo;
            for (Vec2 p : w.points) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            struct Side {
                Vec2 a, b, land;
                float yaw;
            };
            // land points away from the water, and the yaw follows it as in Border.
            const Side sides[] = {{{lo.x, hi.y}, {hi.x, hi.y}, {0, 1}, 0},
                                  {{lo.x, lo.y}, {hi.x, lo.y}, {0, -1}, 180},
                                  {{hi.x, lo.y}, {hi.x, hi.y}, {1, 0}, 90},
                                  {{lo.x, lo.y}, {lo.x, hi.y}, {-1, 0}, 270}};
            for (const Side& s : sides) {
                const Vec2 mid = (s.a + s.b) * 0.5f;
                // Such a side has no land behind it. On a 250 m wide map, water reaching x = -125
                // has the middle of its left side there, and 125 is over 124.5, so the side is
                // skipped. Testing land.x leaves the upper and lower sides to the next check.
                if (std::fabs(mid.x) >= h.x - 0.5f && s.land.x != 0)
                    continue; // on the map's own edge
                if (std::fabs(mid.y) >= h.y - 0.5f && s.land.y != 0)
                    continue;
                const Vec2 span = s.b - s.a;
                const int n = std::max(1, static_cast<int>(std::round(span.Magnitude() / kSegment)));
                for (int i = 0; i < n; ++i) {
                    const Vec2 at = s.a + span * ((static_cast<float>(i) + 0.5f) / static_cast<float>(n));
                    // The pier is looked for half a metre towards the land, and OnPier adds half a
                    // metre of its own, so the quay opens where a pier comes ashore.
                    if (!_d.Contains(at, 0.5f) || OnPier(at + s.land * 0.5f))
                        continue;
                    Add(Place::Border, "quay", at, 0, s.yaw, 0,
                        {span.Magnitude() / static_cast<float>(n) / kSegment, 1, 1});
                    const Vec2 crate = at + s.land * 3.6f; // behind the quay's 2 m of stone
                    // The chance is drawn for each quay piece, but the yaw only for crates that
                    // are placed. Moving a building near the water can therefore change the crates
                    // that come later.
                    if (rng.Chance(0.3f) && OnOpenGround(crate, 1.4f))
                        Add(Place::Ground, "crates", crate, 0, s.yaw + rng.Range(-20, 20), 1.4f);
                }
            }
        }
    }

    bool OnPier(Vec2 p) const
    {
        for (const MapPatch& d : _d.decorations)
            if (d.kind == "pier" && RectOf(d).Contains(p, 0.5f))
                return true;
        return false;
    }

    /// The stretches of a street (distances along it from its middle) that are not under water: a sidewalk
    /// drawn under the water would show through it from far away, the two being millimetres apart.
    std::vector<std::pair<float, float>> LandAlong(const Rect& street, bool alongY) const
    {
        const Vec2 mid = (street.lo + street.hi) * 0.5f;
        const float half = alongY ? (street.hi.y - street.lo.y) * 0.5f : (street.hi.x - street.lo.x) * 0.5f;
        // Starts as one stretch over the whole length; each water in turn cuts pieces out of what
        // is left.
        std::vector<std::pair<float, float>> land{{-half, half}};
        for (const MapPolygon& w : _d.water) {
            // front() below needs at least one point.
            if (w.points.empty())
                continue;
            Vec2 lo = w.points.front(), hi = lo;
            for (Vec2 p : w.points) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            // Only water across the street's whole width cuts it (the authored seas are rectangles).
            const bool across =
                alongY ? lo.x <= street.lo.x && hi.x >= street.hi.x : lo.y <= street.lo.y && hi.y >= street.hi.y;
            if (!across)
                continue;
            // Measured from the street's middle, like the stretches themselves.
            const float cutFrom = alongY ? lo.y - mid.y : lo.x - mid.x;
            const float cutTo = alongY ? hi.y - mid.y : hi.x - mid.x;
            std::vector<std::pair<float, float>> kept;
            // A stretch leaves up to two parts, one before the water and one after it. From -125
            // to 125, water from -10 to 10 leaves (-125, -10) and (10, 125), while water from 80
            // to 130 leaves only (-125, 80). The min and max keep a stretch unchanged when the
            // water lies wholly to one side of it.
            for (auto [a, b] : land) {
                if (cutFrom > a)
                    kept.emplace_back(a, std::min(b, cutFrom));
                if (cutTo < b)
                    kept.emplace_back(std::max(a, cutTo), b);
            }
            land.clear();
            // Drops slivers of half a metre or less, which are not worth a strip of sidewalk.
            for (auto [a, b] : kept)
                if (b - a > 0.5f)
                    land.emplace_back(a, b);
        }
        return land;
    }

    /// Sidewalks, lamps, trees and parked cars along every street, by theme.
    void Streets(Stream rng)
    {
        const bool town = _theme == Theme::City || _theme == Theme::Harbour;
        const Color walk = Color::Lerp(_d.streetColor, Color::FromBytes(0xD8, 0xD6, 0xCF), 0.55f);
        static const std::vector<Color> kCars = {
            Color::FromBytes(0xB5, 0x52, 0x3B), Color::FromBytes(0x4F, 0x6D, 0x8F), Color::FromBytes(0xD9, 0xB6, 0x5B),
            Color::FromBytes(0xE4, 0xE4, 0xE0), Color::FromBytes(0x5E, 0x8C, 0x7F), Color::FromBytes(0x7D, 0x7F, 0x86)};
        const Color burnt = Color::FromBytes(0x5A, 0x52, 0x4C);
        for (size_t i = 0; i < _streets.size(); ++i) {
            const Rect& r = _streets[i];
            // A square patch counts as running along y. Crossings uses the same test, and the two
            // should stay alike.
            const bool alongY = (r.hi.y - r.lo.y) >= (r.hi.x - r.lo.x);
            // u runs along the street, v across it; yaw turns +y of a prop along the street.
            const float length = alongY ? r.hi.y - r.lo.y : r.hi.x - r.lo.x;
            const float width = alongY ? r.hi.x - r.lo.x : r.hi.y - r.lo.y;
            const Vec2 centre = (r.lo + r.hi) * 0.5f;
            const Vec2 u = alongY ? Vec2{0, 1} : Vec2{1, 0};
            const Vec2 v = alongY ? Vec2{1, 0} : Vec2{0, 1};
            const float yaw = alongY ? 0.0f : 90.0f;
            auto at = [&](float along, float across) { return centre + u * along + v * across; };
            // Two sidewalks take 3.6 m, so a street of 6 m keeps 2.4 m of road; narrower ones are
            // left bare in every theme.
            if (width < 6)
                continue;
            if (town)
                for (auto [from, to] : LandAlong(r, alongY))
                    for (float side : {-1.0f, 1.0f}) {
                        const float mid = (from + to) * 0.5f, span = to - from;
                        // Lays the strip flush with the street's outer edge: on a 10 m street its
                        // centre is 4.1 m from the middle and it covers 3.2 to 5 m.
                        const Vec2 c = at(mid, side * (width * 0.5f - kSidewalk * 0.5f));
                        const Vec2 size = alongY ? Vec2{kSidewalk, span} : Vec2{span, kSidewalk};
                        // The quad lies on the ground, so the y of the size becomes the z of the
                        // scale.
                        Add(Place::Flat, "quad", c, kFlatHeight, 0, 0, {size.x, 1, size.y}, walk);
                    }
            const float edge = width * 0.5f;
            int slot = 0;
            // A slot every 9 m, staying 6 m clear of both ends. A 30 m street has slots at -9 and
            // 0, since 9 is no longer below the limit; one of 12 m or less has none.
            for (float s = -length * 0.5f + 6; s < length * 0.5f - 6; s += 9, ++slot) {
                const float side = slot % 2 == 0 ? 1.0f : -1.0f;
                if (town) {
                    // Lamps every other slot, alternating sides, their arms over the road; trees between them.
                    const float lampSide = (slot / 2) % 2 == 0 ? 1.0f : -1.0f;
                    // With lamps on even slots only, slot / 2 counts the lamps: slots 0, 2, 4 and
                    // 6 fall on sides +, -, + and -. Using side here would put them all on one
                    // side.
                    const Vec2 kerb = at(s, lampSide * (edge - 0.6f));
                    if (slot % 2 == 0 && !InOtherStreet(kerb, i, 2) && OnOpenGround(kerb, 0.5f))
                        Add(Place::Ground, "lamp", kerb, 0,
                            alongY ? (lampSide > 0 ? 270.0f : 90.0f) : (lampSide > 0 ? 180.0f : 0.0f), 0.5f);
                    // Half a slot further along, so that trees fall between the lamp positions.
                    const Vec2 tree = at(s + 4.5f, -side * (edge - 0.9f));
                    if (rng.Chance(0.45f) && !InOtherStreet(tree, i, 2) && OnOpenGround(tree, 0.9f))
                        Add(Place::Ground, "tree", tree, 0, rng.Range(0, 360), 0.9f,
                            Vec3::One() * rng.Range(0.7f, 0.95f));
                    // Cars park against the sidewalk, nose along the street.
                    for (float carSide : {-1.0f, 1.0f}) {
                        // The shift along the street is drawn whether or not a car ends up here.
                        // On a 10 m street the car's middle is 2.1 m from the street's middle, 1.1
                        // m in from the sidewalk.
                        const Vec2 car = at(s + rng.Range(-1, 1), carSide * (edge - kSidewalk - 1.1f));
                        if (rng.Chance(0.28f) && !InOtherStreet(car, i, 3) && OnOpenGround(car, 2.2f))
                            Add(Place::Ground, "car", car, 0, yaw + (rng.Chance(0.5f) ? 180.0f : 0.0f), 2.2f,
                                Vec3::One(), rng.Pick(kCars));
                    }
                } else if (_theme == Theme::Farm) {
                    // Farm roads have no sidewalk, so their trees stand 2.5 m beyond the edge,
                    // alternating sides.
                    const Vec2 tree = at(s, side * (edge + 2.5f));
                    if (rng.Chance(0.3f) && OnOpenGround(tree, 1.1f))
                        Add(Place::Ground, "tree", tree, 0, rng.Range(0, 360), 1.1f,
                            Vec3::One() * rng.Range(0.9f, 1.2f));
                } else {
                    // Ruins get up to three things per slot, each with its own chance: rubble just
                    // inside the edge, a dead tree outside it on the other side, and a burnt car.
                    const Vec2 heap = at(s, side * (edge - rng.Range(0.8f, 1.6f)));
                    if (rng.Chance(0.3f) && !InOtherStreet(heap, i, 1) && OnOpenGround(heap, 1.0f))
                        Add(Place::Ground, "rubble", heap, 0, rng.Range(0, 360), 1.0f);
                    const Vec2 tree = at(s + 4.5f, -side * (edge + 1.5f));
                    if (rng.Chance(0.2f) && OnOpenGround(tree, 1.3f))
                        Add(Place::Ground, "dead_tree", tree, 0, rng.Range(0, 360), 1.3f);
                    const Vec2 wreck = at(s + 2, side * (edge - 2.4f));
                    // Up to 35 degrees off the street's line, so that wrecks look abandoned rather
                    // than parked.
                    if (rng.Chance(0.12f) && !InOtherStreet(wreck, i, 3) && OnOpenGround(wreck, 2.2f))
                        Add(Place::Ground, "car", wreck, 0, yaw + rng.Range(-35, 35), 2.2f, Vec3::One(), burnt);
                }
            }
        }
    }

    /// Zebra crossings on every road into a crossroads, just outside it.
    void Crossings()
    {
        for (size_t a = 0; a < _streets.size(); ++a)
            for (size_t b = 0; b < _streets.size(); ++b) {
                const Rect& ra = _streets[a];
                const Rect& rb = _streets[b];
                const bool aAlongY = (ra.hi.y - ra.lo.y) >= (ra.hi.x - ra.lo.x);
                const bool bAlongY = (rb.hi.y - rb.lo.y) >= (rb.hi.x - rb.lo.x);
                // The loops meet each pair in both orders; accepting only a street along y with
                // one along x handles each crossroads once.
                if (a == b || !aAlongY || bAlongY)
                    continue;
                // ra runs along y, rb along x; their overlap is the crossroads.
                const Rect cross{{std::max(ra.lo.x, rb.lo.x), std::max(ra.lo.y, rb.lo.y)},
                                 {std::min(ra.hi.x, rb.hi.x), std::min(ra.hi.y, rb.hi.y)}};
                // Streets that merely touch share no area and make no crossroads.
                if (cross.lo.x >= cross.hi.x || cross.lo.y >= cross.hi.y)
                    continue;
                // The stripes cover the road between the two sidewalks: 6.4 m of a 10 m street.
                const float roadA = (ra.hi.x - ra.lo.x) - 2 * kSidewalk;
                const float roadB = (rb.hi.y - rb.lo.y) - 2 * kSidewalk;
                const Vec2 c = (cross.lo + cross.hi) * 0.5f;
                const float depth = 2.6f;
                for (float side : {-1.0f, 1.0f}) {
                    // The centre lies 1.7 m outside the overlap, half the crossing's depth plus a
                    // gap of 0.4 m.
                    const Vec2 onA{c.x, side > 0 ? cross.hi.y + depth * 0.5f + 0.4f : cross.lo.y - depth * 0.5f - 0.4f};
                    // Where the street ends at the crossroads, as at a T-junction, the point falls
                    // outside it and that arm gets no crossing.
                    if (ra.Contains(onA) && _d.Contains(onA, 1) && !_d.InsideWater(onA))
                        Add(Place::Flat, "crossing", onA, kCrossingHeight, 0, 0, {roadA, 1, depth});
                    const Vec2 onB{side > 0 ? cross.hi.x + depth * 0.5f + 0.4f : cross.lo.x - depth * 0.5f - 0.4f, c.y};
                    if (rb.Contains(onB) && _d.Contains(onB, 1) && !_d.InsideWater(onB))
                        Add(Place::Flat, "crossing", onB, kCrossingHeight, 90, 0, {roadB, 1, depth});
                }
            }
    }

    /// Crates on the piers, hay bales on the fields.
    void Decorations(Stream rng)
    {
        for (const MapPatch& d : _d.decorations) {
            const Rect r = RectOf(d);
            const bool pier = d.kind == "pier", field = d.kind == "field";
            if (!pier && !field)
                continue;
            const float radius = pier ? 1.4f : 0.8f;
            // These are attempts, two or three on a pier and none to three on a field; a spot that
            // is not open ground is dropped, not tried again.
            const int count = pier ? 2 + static_cast<int>(rng.Next() % 2) : static_cast<int>(rng.Next() % 4);
            for (int i = 0; i < count; ++i) {
                // The max keeps the range from turning round on a patch narrower than the prop: at
                // 2 m wide with a radius of 1.4 both bounds become lo + 1.4, which leaves a single
                // position.
                const Vec2 p{rng.Range(r.lo.x + radius, std::max(r.lo.x + radius, r.hi.x - radius)),
                             rng.Range(r.lo.y + radius, std::max(r.lo.y + radius, r.hi.y - radius))};
                if (OnOpenGround(p, radius))
                    Add(Place::Ground, pier ? "crates" : "hay_bale", p, 0, rng.Range(0, 360), radius);
            }
        }
    }

    /// Water tanks, vents, air conditioners and gardens on the town's roofs, one to a quarter of the roof.
    void Roofs(Stream rng)
    {
        if (_theme != Theme::City && _theme != Theme::Harbour)
            return;
        for (size_t b = 0; b < _d.buildings.size(); ++b) {
            const MapBox& box = _d.buildings[b];
            // Measured on the shorter side; the half sizes used below are therefore at least 3 m.
            if (box.kind != "building" || std::min(box.size.x, box.size.y) < 6)
                continue;
            const Vec2 half = box.size * 0.5f;
            bool gardened = false;
            for (int q = 0; q < 4; ++q) {
                // The quarters follow as (-,-), (+,-), (-,+) and (+,+).
                const Vec2 sign{q % 2 == 0 ? -1.0f : 1.0f, q < 2 ? -1.0f : 1.0f};
                const Vec2 room = half * 0.5f - Vec2{1.2f, 1.2f}; // how far the prop may wander in its quarter
                // One draw decides the prop, and the limits below add up: garden to 0.18, tank to
                // 0.38, vent to 0.62, air conditioner to 0.8, and nothing above. A choice the roof
                // does not allow falls through to the next, so 0.1 on a 10 m building with no room
                // for a garden gives a vent.
                const float roll = rng.Unit();
                const char* mesh = nullptr;
                float reach = 1;
                // At most one garden per roof, and only from a footprint of 12 by 9 m, as it
                // reaches 3 m from its middle.
                if (!gardened && roll < 0.18f && half.x >= 6 && half.y >= 4.5f) {
                    mesh = "roof_garden";
                    reach = 3;
                    gardened = true;
                } else if (roll < 0.38f && box.height > 14) {
                    mesh = "roof_tank";
                    reach = 1.2f;
                } else if (roll < 0.62f) {
                    mesh = "roof_vent";
                } else if (roll < 0.8f) {
                    mesh = "roof_ac";
                }
                if (!mesh || room.x < 0 || room.y < 0)
                    continue;
                Vec2 at{sign.x * half.x * 0.5f + rng.Range(-room.x, room.x),
                        sign.y * half.y * 0.5f + rng.Range(-room.y, room.y)};
                // Keep the whole prop on the roof, inside the parapet.
                at.x = std::clamp(at.x, -half.x + reach + 0.6f, half.x - reach - 0.6f);
                at.y = std::clamp(at.y, -half.y + reach + 0.6f, half.y - reach - 0.6f);
                if (half.x < reach + 0.6f || half.y < reach + 0.6f)
                    continue;
                PropPlacement p;
                p.place = Place::Roof;
                p.mesh = mesh;
                // The position is relative to the building's middle and ignores its rotation, so
                // it means nothing without this index into the map's buildings.
                p.building = static_cast<int>(b);
                p.position = engine::ToWorld(at, box.height + kRoofLift);
                // Quarter turns only, which keeps the prop square to the roof's edges.
                p.yaw = static_cast<float>(rng.Next() % 4) * 90.0f;
                p.radius = reach;
                _out.push_back(std::move(p));
            }
        }
    }

    // Held by reference: the map has to outlive the Planner and stay unchanged while it runs.
    const MapData& _d;
    Theme _theme;
    std::vector<Vec2> _keepClear;
    std::vector<Rect> _streets;
    std::vector<PropPlacement> _out;
};

} // namespace

std::vector<PropPlacement> PlanDressing(const MapData& map) { return Planner(map).Run(); }

BuildingLook LookOf(const MapBox& box)
{
    if (box.kind == "ruin")
        return {"ruin_block"};
    // The last value follows the footprint's shorter side, so a barn of 10 by 16 m gets 3.5.
    if (box.kind == "barn")
        return {"barn", "barn_roof", std::min(box.size.x, box.size.y) * 0.35f};
    if (box.kind == "silo")
        return {"silo", "silo_cap", std::min(box.size.x, box.size.y) * 0.45f};
    if (box.kind == "ship")
        return {"ship", nullptr, 0, false};
    // Kinds without a look of their own share the lowest building mesh, whatever their height.
    if (box.kind != "building")
        return {"building_3"};
    // Counts 3.3 m to a floor and allows fractions: 14 m make about 4.2 floors, already past the
    // limit of 4, and take building_5. Above roughly 23 m it is building_8.
    const float floors = box.height / 3.3f;
    return {floors <= 4 ? "building_3" : floors <= 7 ? "building_5" : "building_8"};
}

} // namespace game
