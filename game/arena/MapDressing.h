#pragma once
// What dresses a map beyond its authored data: pieces along the border (railings round the city, hedges
// round the farm, low broken walls round the ruins, a stone quay along the harbour's water), sidewalks and
// zebra crossings, street lamps, trees, parked cars, crates on the piers, hay on the fields and props on the
// roofs (water tanks, vents, gardens). Planned from the map alone and its seed, so a map always gets the same
// dressing. None of it collides or changes the walkable ground: bodies walk through a parked car as through a
// crossing, and the border keeps its own invisible walls.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/arena/MapData.h"

namespace game {

struct PropPlacement {
    enum class Place {
        Border, // on the map's edge or the water's edge
        Ground, // standing on the ground inside the map
        Flat,   // painted on the ground (sidewalks, crossings): mesh "quad" or a flat mesh
        Roof,   // on a building's roof; position in the building's own (unrotated) space
    };
    Place place = Place::Ground;
    std::string mesh;
    engine::Vec3 position; // map space (x, height, y), or the building's space for a roof prop
    float yaw = 0;         // degrees about up; 0 faces +y of the map
    engine::Vec3 scale = engine::Vec3::One();
    engine::Color tint = engine::Color::White();
    int building = -1; // index into MapData::buildings for a roof prop
    float radius = 0;  // metres the prop reaches round its position on the ground
};

/// The map's dressing in build order. Ground props keep clear of buildings, water, start points, neutral areas
/// and power-up spots.
std::vector<PropPlacement> PlanDressing(const MapData& map);

/// How a building is drawn: its body, scaled to the footprint and height, and its roof over it.
struct BuildingLook {
    const char* body = "building";
    const char* roof = "quad"; // laid at the top of the body, tinted with the roof colour
    float roofRise = 1;        // the roof's height scale: metres for a gable or a dome, 1 for a flat quad
    bool tinted = true;        // false: the body carries its own colours (a ship)
};

/// The generated meshes for a building by its kind (a barn gets a gable, a silo a dome, a ship its hull) and
/// height (more floors, more rows of windows).
BuildingLook LookOf(const MapBox& box);

/// Metres a ground prop keeps from a start point, a neutral area's centre or a power-up spot.
inline constexpr float kPropClearance = 3;

} // namespace game
