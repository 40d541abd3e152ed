#pragma once
// A map template as authored in assets/maps/<Name>.json (written by tools/mapgen/mapgen.py). Positions are
// on the ground plane: (x, y) stands for the world point (x, 0, y). Loading checks every field, every number
// for a finite value in its range included, and names the file, the field and what was expected when
// something is wrong.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct MapSpawner {
    engine::Vec2 position;
    int direction = 0; // 0..3, the orientation used when the player's leader starts here
};

struct MapArea {
    engine::Vec2 center;
    float diameter = 0;
};

struct MapBox {
    std::string kind; // building, ruin, barn, silo, tree, ship, ...
    engine::Vec2 center;
    engine::Vec2 size;  // footprint, x by y
    float rotation = 0; // degrees about the up axis
    float height = 0;
    engine::Color color;
    engine::Color roofColor;
    std::string tag = "Obstacle";
    bool seeThrough = true;       // turns see-through when it hides the player's crowd
    bool superSeeThrough = false; // ...and then lets more through (the tallest towers)
};

struct MapPatch {
    std::string kind; // street, plaza, field, pier
    engine::Vec2 center;
    engine::Vec2 size;
    engine::Color color;
};

struct MapPolygon {
    std::vector<engine::Vec2> points;
};

struct MapAdPlacement {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Vec2 size;
};

struct MapData {
    std::string name;
    std::string theme;
    unsigned seed = 0; // the layout's seed; also seeds what dresses the map
    engine::Vec2 size{250, 250};
    engine::Color clearColor;
    engine::Color groundColor;
    engine::Color streetColor;
    std::vector<MapSpawner> spawners;
    std::vector<engine::Vec2> interestPoints;
    std::vector<MapArea> botSpawns;
    std::vector<MapBox> buildings;
    std::vector<MapPolygon> water;
    std::vector<MapPatch> streets;
    std::vector<MapPatch> decorations;
    std::vector<MapPolygon> coinTrails;
    std::vector<engine::Vec2> powerUpSpawns;
    std::vector<MapAdPlacement> adPlacements;

    engine::Vec2 HalfExtents() const { return size * 0.5f; }
    bool Contains(engine::Vec2 p, float margin = 0) const
    {
        engine::Vec2 h = HalfExtents();
        return p.x >= -h.x + margin && p.x <= h.x - margin && p.y >= -h.y + margin && p.y <= h.y - margin;
    }
    /// Whether p lies inside a building's footprint (grown by margin).
    bool InsideBuilding(engine::Vec2 p, float margin = 0) const;
    bool InsideWater(engine::Vec2 p) const;

    static constexpr size_t kMaxFileBytes = 16u << 20; // a larger map file is refused unread

    /// Reads and checks a map file; logs every problem and returns nothing when the map is unusable.
    static std::optional<MapData> Load(const std::filesystem::path& file);
    /// Parses map text; `source` names it in error messages.
    static std::optional<MapData> Parse(const std::string& text, const std::string& source);
    /// The shipped map of that name (assets/maps/<name>.json).
    static std::optional<MapData> LoadNamed(const std::string& name);
};

} // namespace game
