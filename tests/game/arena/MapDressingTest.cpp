// The props that dress the shipped maps: the same every time, clear of buildings, start points and neutral
// areas, themed borders, and nothing that a body could bump into.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/physics/BoxCollider3D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/arena/GameMeshes.h"
#include "game/arena/MapBuilder.h"
#include "game/arena/MapDressing.h"
#include "game/arena/MapInfo.h"

using namespace game;
using Place = PropPlacement::Place;

namespace {

// What one map must show: the border piece at least 20 times and each expected piece at least
// once.
struct ThemeCase {
    const char* map;
    const char* border; // the piece its edge is dressed with
    std::vector<const char*> expected;
};

class MapDressingTest : public testing::TestWithParam<ThemeCase> {
protected:
    void SetUp() override { engine::Paths::SetAssetsDir(THRONG_ASSETS_DIR); }
};

TEST_P(MapDressingTest, PlacesItsPropsTheSameWayEveryTimeClearOfBuildingsAndStartPoints)
{
    // Planning twice from the same map and comparing exactly, without tolerance, exposes any
    // randomness that is not repeated from run to run.
    const std::optional<MapData> map = MapData::LoadNamed(GetParam().map);
    ASSERT_TRUE(map.has_value());
    const std::vector<PropPlacement> plan = PlanDressing(*map);
    const std::vector<PropPlacement> again = PlanDressing(*map);
    // Equal lengths are asserted first because the loop indexes both plans with the same i.
    ASSERT_EQ(plan.size(), again.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].mesh, again[i].mesh);
        EXPECT_EQ(plan[i].position, again[i].position);
        EXPECT_EQ(plan[i].yaw, again[i].yaw);
    }

    const auto meshes = engine::ReadMeshFile(engine::Paths::AssetsDir() / "meshes" / "world.json");
    std::map<std::string, int> count;
    for (const PropPlacement& p : plan) {
        ++count[p.mesh];
        // "quad" and "tree" are accepted by name; any other mesh has to be in world.json, or the
        // prop would have no shipped shape.
        EXPECT_TRUE(p.mesh == "quad" || p.mesh == "tree" || meshes.count(p.mesh)) << p.mesh << " is not shipped";
        const engine::Vec2 at = engine::ToPlane(p.position);
        if (p.place == Place::Roof) {
            // Stops before the cast below, where a building of -1 would turn into a huge index.
            ASSERT_GE(p.building, 0);
            const MapBox& box = map->buildings[static_cast<size_t>(p.building)];
            // A roof prop's position is relative to the centre of its building, so its distance
            // from zero plus its radius must stay within half the side. On a roof 10 wide, a prop
            // of radius 1 may sit at x from -4 to 4.
            EXPECT_LE(std::abs(at.x) + p.radius, box.size.x * 0.5f) << p.mesh << " hangs over its roof's edge";
            EXPECT_LE(std::abs(at.y) + p.radius, box.size.y * 0.5f) << p.mesh << " hangs over its roof's edge";
            EXPECT_NEAR(p.position.y, box.height, 0.1f);
            // The remaining checks compare against map coordinates, which a roof prop's position
            // is not in.
            continue;
        }
        EXPECT_FALSE(map->InsideBuilding(at)) << p.mesh << " at " << at.x << ", " << at.y << " is inside a building";
        // Props that are neither on a roof nor on the ground, whatever their place, only need
        // their centre outside the buildings. The stricter checks below, which take the radius
        // into account, are for ground props.
        if (p.place != Place::Ground)
            continue;
        EXPECT_TRUE(map->Contains(at, p.radius)) << p.mesh << " at " << at.x << ", " << at.y;
        EXPECT_FALSE(map->InsideBuilding(at, p.radius)) << p.mesh << " at " << at.x << ", " << at.y;
        EXPECT_FALSE(map->InsideWater(at)) << p.mesh << " at " << at.x << ", " << at.y;
        // The clearance is measured from the prop's centre, so its radius is not added on top.
        for (const MapSpawner& s : map->spawners)
            EXPECT_GE((at - s.position).Magnitude(), kPropClearance) << p.mesh << " stands on a start point";
        for (const MapArea& a : map->botSpawns)
            EXPECT_GE((at - a.center).Magnitude(), kPropClearance) << p.mesh << " stands on a neutral area";
        for (engine::Vec2 s : map->powerUpSpawns)
            EXPECT_GE((at - s).Magnitude(), kPropClearance) << p.mesh << " stands on a power-up spot";
    }
    // Indexing the map with a mesh that was never placed yields 0, so a missing piece fails the
    // comparison and does not throw.
    EXPECT_GE(count[GetParam().border], 20) << "the edge is dressed with " << GetParam().border;
    for (const char* mesh : GetParam().expected)
        EXPECT_GT(count[mesh], 0) << GetParam().map << " has no " << mesh;
}

// The last argument names each test after its map. GoogleTest accepts only letters, digits and
// underscores there, so a map name with a space would need converting.
INSTANTIATE_TEST_SUITE_P(
    Maps, MapDressingTest,
    testing::Values(ThemeCase{"City", "fence", {"lamp", "car", "crossing", "tree", "roof_tank", "roof_vent"}},
                    ThemeCase{"Pirate", "quay", {"fence", "crates", "lamp", "car", "crossing"}},
                    ThemeCase{"Farm", "hedge", {"tree", "hay_bale"}},
                    ThemeCase{"Zombie", "ruin_wall", {"rubble", "dead_tree", "car"}}),
    [](const testing::TestParamInfo<ThemeCase>& param) { return std::string(param.param.map); });

TEST(MapDressingBuildTest, PropsAreRenderersOnlySoTheMapCollidesAsBefore)
{
    engine::Paths::SetAssetsDir(THRONG_ASSETS_DIR);
    RegisterGameMeshes();
    const std::optional<MapData> map = MapData::LoadNamed("Pirate");
    ASSERT_TRUE(map.has_value());
    engine::Engine eng(engine::EngineSettings{1.0 / 60.0});
    // The scene's setup does nothing, and loading it immediately makes ActiveScene usable on the
    // next line without running a frame.
    eng.scenes().Register(1, "dressing", [](engine::Scene&) {});
    eng.scenes().LoadSceneImmediately(1);
    engine::Scene& scene = *eng.scenes().ActiveScene();
    MapBuilder builder(scene, *map);
    builder.Finish();

    engine::GameObject* dressing = nullptr;
    // The dressing is looked up by name among the direct children of the map object; renaming or
    // nesting it leaves the pointer null and stops the test below.
    for (engine::Transform* child : builder.Info()->Map->transform().children())
        if (child->gameObject().name == "Dressing")
            dressing = &child->gameObject();
    ASSERT_NE(dressing, nullptr);
    std::vector<engine::MeshRenderer*> renderers;
    dressing->GetComponentsInChildren(renderers);
    // Shows that the dressing was really built; without this, the collider counts below would also
    // hold for a map with no props at all.
    EXPECT_GT(renderers.size(), 300u);

    // Every collider of the map belongs to a building, an edge wall or the water: the dressing adds none,
    // on the ground or on the roofs.
    std::vector<engine::Collider2D*> colliders;
    builder.Info()->Map->GetComponentsInChildren(colliders);
    // One collider for each building and each water, plus the four edge walls: 10 buildings and 2
    // waters would give 16. A single prop with a collider breaks the equality.
    EXPECT_EQ(colliders.size(), map->buildings.size() + 4 + map->water.size());
    std::vector<engine::BoxCollider3D*> boxes;
    builder.Info()->Map->GetComponentsInChildren(boxes);
    // The 3D boxes must match the 2D colliders in number, so a prop carrying only a 3D box is
    // caught too.
    EXPECT_EQ(boxes.size(), colliders.size());
}

} // namespace
