#pragma once
// The game scene's navigation service: the walkable mesh of the loaded map and the path requests of
// wandering pedestrians. Requests are answered from Update, on the main thread, within a per-frame budget.

#include "engine/nav/NavBuild.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Component.h"

namespace game {

struct MapData;

class Navigation : public engine::Singleton<Navigation> {
public:
    /// Starts building the mesh for a newly loaded map on the job system; poll the handle for progress.
    engine::NavBuild Rescan(const MapData& map);
    engine::NavWorld& World() { return _world; }
    engine::NavRequestId RequestPath(engine::Vec2 start, engine::Vec2 end, engine::NavPathCallback callback)
    {
        return _world.RequestPath(start, end, std::move(callback));
    }
    bool Cancel(engine::NavRequestId id) { return _world.Cancel(id); }

    /// The description of a map that the mesh builder takes: bounds, building footprints and water.
    static engine::NavMapDesc Describe(const MapData& map);

    void Update() override { _world.Update(); }

    /// Clearance the mesh keeps from buildings. Pedestrians turn toward their next path corner 2 units
    /// before reaching the current one, so the path must stay further than that from every wall corner or
    /// the shortcut takes them through it.
    static constexpr float kWalkerClearance = 2.25f;

private:
    // Bodies left beside a wall (pushed there as team members) must still snap onto the mesh.
    engine::NavWorld _world{engine::NavQuerySettings{kWalkerClearance + 1.0f, 32, 0}};
};

} // namespace game
