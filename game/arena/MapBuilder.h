#pragma once
// Turns a MapData into scene objects under a parent, a few pieces per call so that a map can be built over
// several frames: the ground, streets, water and decorations, the buildings (tagged and layered "Obstacle",
// with a renderer, a static 2D box, a 3D box for ray casts and, when they may turn see-through, an Obstacle
// over their renderers), the walls at the map's edges, and the nodes a MapInfo lists (spawners, interest
// points, neutral areas, the crowd's content node).
//
// Layout of the built map:
//   <map name>      MapInfo
//     Map           everything visible (ground, streets, water, decorations, buildings, edge walls)
//       Dressing    lamps, cars, crossings, border pieces... (MapDressing); roof props are the buildings' own
//     MinionContent parent of leaders, crowns and crowds
//     Spawners      one node per leader start point, each with a Spawner
//     InterestPoints, BotSpawns  one node per point / neutral area (an area's x scale is its diameter)

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "game/arena/MapData.h"
#include "game/arena/MapDressing.h"

namespace engine {
class GameObject;
class Material;
class Scene;
class Transform;
} // namespace engine

namespace game {

class MapInfo;

class MapBuilder {
public:
    static constexpr float kWallThickness = 4; // metres of the invisible walls around the map

    /// The root is created at once (named after the map, under parent, in parent's local space); the rest
    /// follows with Step.
    MapBuilder(engine::Scene& scene, MapData data, engine::Transform* parent = nullptr);

    /// Builds up to `pieces` more pieces; true once the map is complete (or its root was destroyed meanwhile).
    bool Step(int pieces);
    /// Builds everything that is left.
    void Finish();
    bool Done() const { return _next >= _tasks.size(); }
    float Progress() const;

    engine::GameObject* Root() const { return _root.Get(); }
    /// Null when the root is gone.
    MapInfo* Info() const;

private:
    void Plan();
    engine::GameObject& Create(const char* name, engine::GameObject& parent);
    void AddFlat(engine::GameObject& parent, const char* name, const char* mesh, engine::Vec2 center, engine::Vec2 size,
                 float height, engine::Color tint, bool useTint = true);
    /// The building's node (unscaled, rotated), parent of its meshes and of its roof props.
    engine::GameObject* AddBuilding(const MapBox& box);
    void AddProp(const PropPlacement& p);
    void AddWall(engine::Vec2 center, engine::Vec2 size);
    void AddStaticBox(engine::Vec2 center, engine::Vec2 size, float angle, const char* name);

    engine::Scene& _scene;
    MapData _data;
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::GameObject> _visible, _content, _spawners, _interest, _botSpawns;
    std::shared_ptr<engine::Material> _scenery; // one white material: colours are tints, so pieces batch
    static constexpr size_t kPropsPerStep = 64;
    std::vector<engine::Ref<engine::GameObject>> _buildingNodes; // by index into MapData::buildings
    std::vector<PropPlacement> _dressing;
    engine::Ref<engine::GameObject> _dressingNode;
    std::vector<std::function<void()>> _tasks;
    size_t _next = 0;
};

} // namespace game
