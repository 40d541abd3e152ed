/*
 * Turns a map's bounds, buildings and water into the mesh builder's input and starts the build
 * with the walkers' clearance as agent radius.
 */
#include "game/arena/Navigation.h"

#include "engine/jobs/JobSystem.h"
#include "game/arena/MapData.h"

namespace game {

engine::NavMapDesc Navigation::Describe(const MapData& map)
{
    engine::NavMapDesc desc;
    desc.boundsMin = -map.HalfExtents();
    desc.boundsMax = map.HalfExtents();
    // Box takes half extents: a 10 by 6 footprint goes in as 5 by 3.
    for (const MapBox& b : map.buildings)
        desc.buildings.push_back(engine::NavObstacle::Box(b.center, b.size * 0.5f, b.rotation, b.height));
    for (const MapPolygon& w : map.water)
        desc.blocked.push_back(w.points);
    return desc;
}

engine::NavBuild Navigation::Rescan(const MapData& map)
{
    engine::NavBuildSettings settings;
    settings.agentRadius = kWalkerClearance;
    return _world.Rescan(engine::JobSystem::Current(), Describe(map), settings);
}

} // namespace game
