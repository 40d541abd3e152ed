#include "game/arena/MapBuilder.h"
#include "game/config/GameLayers.h"

#include <algorithm>
#include <utility>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/BoxCollider3D.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/arena/MapDressing.h"
#include "game/arena/MapInfo.h"
#include "game/arena/Obstacle.h"

namespace game {
namespace {

constexpr float kStreetHeight = 0.01f; // drawn just above the ground, below the decorations
constexpr float kDecorationHeight = 0.02f;
constexpr float kWaterOverhang = 2;   // metres the water is drawn past the map's edge
constexpr float kWaterHeight = 0.03f; // over every flat piece: a few millimetres fight for depth from afar
constexpr float kRoofLift = 0.02f;    // the roof colour sits on the building mesh's own top
constexpr float kWallHeight = 6;
const engine::Color kWaterColor = engine::Color::FromBytes(70, 160, 230);
constexpr float kSurroundingsHeight = -0.02f; // under the ground, so the map's own ground wins where they overlap
constexpr float kSurroundingsScale = 8;       // times the map's size: past the camera's view at every pitch

/// What lies beyond the border: open sea around a map with water, fields around the farm, wasteland around the
/// ruins, and more city (the colour of its blocks seen from afar) around the city.
engine::Color SurroundingsColor(const MapData& d)
{
    if (!d.water.empty())
        return kWaterColor;
    if (d.theme == "farm")
        return engine::Color::Lerp(d.groundColor, engine::Color::FromBytes(0xB8, 0xA0, 0x50), 0.35f);
    if (d.theme == "ruins")
        return engine::Color::Lerp(d.groundColor, engine::Color::FromBytes(0x8A, 0x7B, 0x66), 0.5f);
    return engine::Color::Lerp(d.streetColor, d.groundColor, 0.4f);
}

engine::Vec3 OnGround(engine::Vec2 p, float height = 0) { return engine::ToWorld(p, height); }

} // namespace

MapBuilder::MapBuilder(engine::Scene& scene, MapData data, engine::Transform* parent)
    : _scene(scene), _data(std::move(data)),
      _scenery(std::make_shared<engine::Material>(engine::Color::White(), "scenery"))
{
    engine::GameObject& root = _scene.CreateGameObject(_data.name.empty() ? "Map" : _data.name, parent);
    _root = &root;
    MapInfo& info = root.AddComponent<MapInfo>();
    _visible = &Create("Map", root);
    _content = &Create("MinionContent", root);
    _spawners = &Create("Spawners", root);
    _interest = &Create("InterestPoints", root);
    _botSpawns = &Create("BotSpawns", root);
    info.Map = _visible.Get();
    info.MinionContent = _content.Get();
    info.data = _data;
    Plan();
}

engine::GameObject& MapBuilder::Create(const char* name, engine::GameObject& parent)
{
    return _scene.CreateGameObject(name, &parent.transform());
}

MapInfo* MapBuilder::Info() const
{
    engine::GameObject* root = _root.Get();
    return root ? root->GetComponent<MapInfo>() : nullptr;
}

float MapBuilder::Progress() const
{
    return _tasks.empty() ? 1.0f : static_cast<float>(_next) / static_cast<float>(_tasks.size());
}

bool MapBuilder::Step(int pieces)
{
    if (!_root) {
        _next = _tasks.size(); // the scene went away under us: nothing left to build into
        return true;
    }
    for (int i = 0; i < pieces && _next < _tasks.size(); ++i)
        _tasks[_next++]();
    return Done();
}

void MapBuilder::Finish()
{
    while (!Step(static_cast<int>(_tasks.size())))
        ;
}

void MapBuilder::Plan()
{
    const MapData& d = _data;
    _tasks.push_back([this] {
        AddFlat(*_visible, "Ground", "quad", {0, 0}, _data.size, 0, _data.groundColor);
        AddFlat(*_visible, "Surroundings", "quad", {0, 0}, _data.size * kSurroundingsScale, kSurroundingsHeight,
                SurroundingsColor(_data));
    });
    _tasks.push_back([this] {
        // Invisible walls keep every body on the map. Each runs over both corners: where two walls met end to
        // end, a body squeezed into the corner had its centre nearer the side wall's end face than its inner
        // face, so that wall pushed it along the seam into the other wall, and a packed crowd could hold it
        // there or press it out of the map.
        const engine::Vec2 h = _data.HalfExtents();
        const float t = kWallThickness;
        AddWall({0, h.y + t * 0.5f}, {_data.size.x + 2 * t, t});
        AddWall({0, -h.y - t * 0.5f}, {_data.size.x + 2 * t, t});
        AddWall({h.x + t * 0.5f, 0}, {t, _data.size.y + 2 * t});
        AddWall({-h.x - t * 0.5f, 0}, {t, _data.size.y + 2 * t});
    });
    for (size_t i = 0; i < d.streets.size(); ++i)
        _tasks.push_back([this, i] {
            const MapPatch& s = _data.streets[i];
            AddFlat(*_visible, "Street", "quad", s.center, s.size, kStreetHeight, s.color);
        });
    for (size_t i = 0; i < d.decorations.size(); ++i)
        _tasks.push_back([this, i] {
            const MapPatch& p = _data.decorations[i];
            AddFlat(*_visible, p.kind.c_str(), "quad", p.center, p.size, kDecorationHeight, p.color);
        });
    for (size_t i = 0; i < d.water.size(); ++i)
        _tasks.push_back([this, i] {
            const MapPolygon& poly = _data.water[i];
            engine::Vec2 lo = poly.points.front(), hi = lo;
            for (engine::Vec2 p : poly.points) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            // Water is drawn as its bounding rectangle; the authored pools and seas are rectangles. A
            // rectangle also blocks bodies, as the walkable mesh already leaves it out. Drawn a little past the
            // map's edge where it meets it, so no seam of the ground's edge shows between it and the sea beyond.
            // The rectangle grown by `by` on each side that lies on the map's edge: centre and size.
            const engine::Vec2 h = _data.HalfExtents();
            auto pastEdge = [&](float by) {
                const engine::Vec2 a{lo.x - (lo.x <= -h.x ? by : 0), lo.y - (lo.y <= -h.y ? by : 0)};
                const engine::Vec2 b{hi.x + (hi.x >= h.x ? by : 0), hi.y + (hi.y >= h.y ? by : 0)};
                return std::pair{(a + b) * 0.5f, b - a};
            };
            const auto [drawCenter, drawSize] = pastEdge(kWaterOverhang);
            AddFlat(*_visible, "Water", "quad", drawCenter, drawSize, kWaterHeight, kWaterColor);
            // Its box runs on into the border walls where it meets the map's edge: a box that ended at the
            // wall's face would turn a body pressed into the corner they make against the wall instead of out
            // onto the shore, and the crowd behind could hold it in the water there.
            if (poly.points.size() == 4) {
                const auto [boxCenter, boxSize] = pastEdge(kWallThickness);
                AddStaticBox(boxCenter, boxSize, 0, "WaterEdge");
            }
        });
    _buildingNodes.resize(d.buildings.size());
    for (size_t i = 0; i < d.buildings.size(); ++i)
        _tasks.push_back([this, i] { _buildingNodes[i] = AddBuilding(_data.buildings[i]); });
    // The dressing is planned up front (it is cheap) and placed a batch of pieces at a time.
    _dressing = PlanDressing(d);
    _tasks.push_back([this] { _dressingNode = &Create("Dressing", *_visible); });
    for (size_t first = 0; first < _dressing.size(); first += kPropsPerStep)
        _tasks.push_back([this, first] {
            for (size_t i = first; i < std::min(_dressing.size(), first + kPropsPerStep); ++i)
                AddProp(_dressing[i]);
        });
    _tasks.push_back([this] {
        MapInfo* info = Info();
        for (const MapSpawner& s : _data.spawners) {
            engine::GameObject& node = Create("Spawner", *_spawners);
            node.transform().SetLocalPosition(OnGround(s.position));
            Spawner& spawner = node.AddComponent<Spawner>();
            spawner.Direction = std::clamp(s.direction, 0, 3);
            info->Spawners.push_back(&spawner);
        }
    });
    _tasks.push_back([this] {
        MapInfo* info = Info();
        for (engine::Vec2 p : _data.interestPoints) {
            engine::GameObject& node = Create("InterestPoint", *_interest);
            node.transform().SetLocalPosition(OnGround(p));
            info->InterestPoints.push_back(&node.transform());
        }
    });
    _tasks.push_back([this] {
        MapInfo* info = Info();
        for (const MapArea& a : _data.botSpawns) {
            engine::GameObject& node = Create("BotSpawn", *_botSpawns);
            node.transform().SetLocalPosition(OnGround(a.center));
            node.transform().SetLocalScale({a.diameter, 1, a.diameter});
            info->BotSpawns.push_back(&node.transform());
        }
    });
}

void MapBuilder::AddFlat(engine::GameObject& parent, const char* name, const char* mesh, engine::Vec2 center,
                         engine::Vec2 size, float height, engine::Color tint, bool useTint)
{
    engine::GameObject& go = Create(name, parent);
    go.transform().SetLocalPosition(OnGround(center, height));
    go.transform().SetLocalScale({size.x, 1, size.y});
    auto& renderer = go.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get(mesh), _scenery);
    if (useTint)
        renderer.tint = tint;
}

engine::GameObject* MapBuilder::AddBuilding(const MapBox& box)
{
    // The obstacle node itself is unscaled so that its colliders take sizes in metres; the meshes are its
    // scaled children.
    engine::GameObject& go = Create(box.kind.empty() ? "Building" : box.kind.c_str(), *_visible);
    go.tag = box.tag;
    go.layer = Layers::kObstacle;
    go.transform().SetLocalPosition(OnGround(box.center));
    go.transform().SetLocalRotation(engine::Quat::AngleAxis(box.rotation, engine::Vec3::Up()));
    // Walls and buildings are frictionless: a crowd pushed against one slides along it instead of sticking.
    go.AddComponent<engine::BoxCollider2D>(box.size).SetFriction(0);
    go.AddComponent<engine::BoxCollider3D>(engine::Vec3{box.size.x, box.height, box.size.y},
                                           engine::Vec3{0, box.height * 0.5f, 0});

    // A see-through building carries an Obstacle over its renderers; the transparency manager finds it
    // through the 3D box.
    Obstacle* obstacle = nullptr;
    if (box.seeThrough) {
        obstacle = &go.AddComponent<Obstacle>();
        obstacle->useSuperTransparency = box.superSeeThrough;
    }

    engine::GameObject& body = Create("Body", go);
    body.layer = Layers::kObstacle;
    if (box.kind == "tree") {
        // The tree mesh is 1.5 m across and 2.6 m tall.
        body.transform().SetLocalScale({box.size.x / 1.5f, box.height / 2.6f, box.size.y / 1.5f});
        auto& crown = body.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get("tree"), _scenery);
        if (obstacle)
            obstacle->references.Renderer = &crown;
        return &go;
    }
    body.transform().SetLocalScale({box.size.x, box.height, box.size.y});
    // The generated meshes: blocks with rows of windows that darken at their foot, barns, silos, ships. Without
    // them (the file did not load), the engine's plain block under a flat roof.
    BuildingLook look = LookOf(box);
    if (!engine::MeshLibrary::Has(look.body) || (look.roof && !engine::MeshLibrary::Has(look.roof)))
        look = BuildingLook{};
    auto& walls = body.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get(look.body), _scenery);
    if (look.tinted)
        walls.tint = box.color;
    if (obstacle)
        obstacle->references.Renderer = &walls;
    if (!look.roof)
        return &go;

    engine::GameObject& roof = Create("Roof", go);
    roof.layer = Layers::kObstacle;
    roof.transform().SetLocalPosition({0, box.height + kRoofLift, 0});
    roof.transform().SetLocalScale({box.size.x, look.roofRise, box.size.y});
    auto& top = roof.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get(look.roof), _scenery);
    top.tint = box.roofColor;
    if (obstacle)
        obstacle->references.additionalRenderers.emplace_back(&top);
    return &go;
}

void MapBuilder::AddProp(const PropPlacement& p)
{
    if (!engine::MeshLibrary::Has(p.mesh))
        return; // the world meshes did not load (logged): the map stays plain
    engine::GameObject* parent = _dressingNode.Get();
    Obstacle* obstacle = nullptr;
    if (p.place == PropPlacement::Place::Roof) {
        const size_t b = static_cast<size_t>(p.building);
        parent = b < _buildingNodes.size() ? _buildingNodes[b].Get() : nullptr;
        obstacle = parent ? parent->GetComponent<Obstacle>() : nullptr;
    }
    if (!parent)
        return;
    // Renderers only: no collider, so nothing here blocks a body or changes the walkable ground.
    engine::GameObject& go = Create(p.mesh.c_str(), *parent);
    go.transform().SetLocalPosition(p.position);
    go.transform().SetLocalRotation(engine::Quat::AngleAxis(p.yaw, engine::Vec3::Up()));
    go.transform().SetLocalScale(p.scale);
    auto& renderer = go.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get(p.mesh), _scenery);
    renderer.tint = p.tint;
    if (obstacle) // fades with the building it stands on
        obstacle->references.additionalRenderers.emplace_back(&renderer);
}

void MapBuilder::AddWall(engine::Vec2 center, engine::Vec2 size) { AddStaticBox(center, size, 0, "Wall"); }

void MapBuilder::AddStaticBox(engine::Vec2 center, engine::Vec2 size, float angle, const char* name)
{
    engine::GameObject& go = Create(name, *_visible);
    go.tag = "Obstacle";
    go.layer = Layers::kObstacle;
    go.transform().SetLocalPosition(OnGround(center));
    go.transform().SetLocalRotation(engine::Quat::AngleAxis(angle, engine::Vec3::Up()));
    go.AddComponent<engine::BoxCollider2D>(size).SetFriction(0);
    go.AddComponent<engine::BoxCollider3D>(engine::Vec3{size.x, kWallHeight, size.y},
                                           engine::Vec3{0, kWallHeight * 0.5f, 0});
}

} // namespace game
