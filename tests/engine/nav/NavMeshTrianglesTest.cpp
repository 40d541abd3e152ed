#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavWorld.h"

namespace engine {
namespace {

float Area(const std::array<Vec2, 3>& t)
{
    return std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) * 0.5f;
}

// A 40 x 30 ground with a 10 x 10 block in the middle: the triangles cover the ground less the block, less
// the clearance the mesh keeps from the block and the map edge, and none lies on the block.
TEST(NavMeshTriangles, CoverTheWalkableGround)
{
    NavMapDesc map;
    map.boundsMin = {0, 0};
    map.boundsMax = {40, 30};
    map.buildings.push_back(NavObstacle::Box({20, 15}, {5, 5}));
    const NavBuildSettings settings;
    std::string error;
    std::shared_ptr<const NavMesh> mesh = NavMeshBuilder::Build(map, settings, &error);
    ASSERT_TRUE(mesh) << error;

    NavWorld world;
    EXPECT_TRUE(world.CurrentMesh() == nullptr);
    world.SetMesh(mesh);
    ASSERT_EQ(world.CurrentMesh(), mesh);

    const auto triangles = mesh->Triangles();
    ASSERT_GE(triangles.size(), static_cast<size_t>(mesh->PolygonCount()));
    float area = 0;
    for (const auto& t : triangles) {
        area += Area(t);
        const Vec2 centroid = (t[0] + t[1] + t[2]) / 3.0f;
        EXPECT_FALSE(std::fabs(centroid.x - 20) < 5 && std::fabs(centroid.y - 15) < 5);
    }
    // Clearance between the agent radius and that plus the simplification error; the block's rounded corners
    // make the inner bound loose.
    auto walkable = [](float e) { return (40 - 2 * e) * (30 - 2 * e) - (10 + 2 * e) * (10 + 2 * e); };
    const float most = walkable(settings.agentRadius - settings.cellSize);
    const float least = walkable(settings.agentRadius + settings.maxSimplificationError + settings.cellSize);
    EXPECT_GT(area, least);
    EXPECT_LT(area, most);
}

} // namespace
} // namespace engine
