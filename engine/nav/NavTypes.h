#pragma once
// Plain descriptions handed to the navigation layer. Everything lives in the game's 2D plane: a Vec2 (x, y)
// stands for the world point (x, 0, y), so a footprint's outline is its shape on the ground seen from above.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A building or other solid footprint. The outline must be convex (either winding); split other shapes.
struct NavObstacle {
    std::vector<Vec2> outline;
    float height = 5.0f; // world units above the ground

    /// A box of the given half extents turned by angleDegrees counter-clockwise about its centre.
    static NavObstacle Box(Vec2 center, Vec2 halfExtents, float angleDegrees = 0.0f, float height = 5.0f);
};

/// What a map looks like to walkers: a rectangle of flat ground with solid footprints cut out of it.
struct NavMapDesc {
    Vec2 boundsMin{0, 0};
    Vec2 boundsMax{0, 0};
    std::vector<NavObstacle> buildings;
    std::vector<std::vector<Vec2>> blocked; // water and other convex no-go areas, no height
};

struct NavBuildSettings {
    float cellSize = 0.5f; // ground sampling in world units; a 250x250 map builds in about 0.1 s
    float cellHeight = 0.2f;
    float agentRadius = 0.5f; // clearance kept from buildings and the map edge
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float minRegionSize = 4.0f;  // islands smaller than this many square units are dropped
    float maxEdgeLength = 12.0f; // world units; long street edges are split so polygons stay compact
    // World units a mesh edge may stray from the sampled outline. The erosion grows by as much, so that a
    // simplified edge still keeps agentRadius (less half a cell) from every footprint and corner.
    float maxSimplificationError = 0.5f;
    int maxCells = 4096 * 4096; // larger grids are refused rather than exhausting memory
};

enum class NavPathStatus {
    Ok,
    NoMesh,       // nothing built yet, or the last build failed
    StartOffMesh, // start further than the snap distance from any walkable ground
    EndOffMesh,
    Unreachable,  // both ends are on the mesh, but no walkable connection joins them
    InvalidInput, // NaN or infinite coordinates
};

const char* ToString(NavPathStatus status);

struct NavPathResult {
    NavPathStatus status = NavPathStatus::NoMesh;
    /// Straight-line corners from the start (snapped onto the mesh) to the end, both included. Empty on error.
    std::vector<Vec2> corners;
    bool Ok() const { return status == NavPathStatus::Ok; }
};

} // namespace engine
