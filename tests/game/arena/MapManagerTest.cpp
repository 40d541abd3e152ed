/*
 * Runs the random obstacle field in an otherwise empty scene and checks where its boxes end up. A
 * helper wires a MapManager to a content object and a box factory, then runs one frame, after
 * which the boxes can be inspected. Anything meant to be in the way must therefore exist before
 * that helper is called. One test checks sizes, ranges and spacing; the other checks which tags
 * block a spot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/arena/MapManager.h"
#include "tests/game/support/ScenarioFixture.h"

using namespace game;

namespace {

class MapManagerTest : public game::test::ScenarioFixture {
protected:
    void SetUp() override
    {
        StartScenario("empty", 7); // its physics world takes the boxes' colliders
        content = &scene->CreateGameObject("ObstacleContent");
    }
    // The count and references are filled in after AddComponent, so the placing has to wait for
    // the frame run at the end; PlacedCount is final when this returns.
    MapManager& Field(int count)
    {
        auto& field = scene->CreateGameObject("Map").AddComponent<MapManager>();
        field.nbObstacle = count;
        field.references.ObstacleContent = content;
        field.references.ObstaclePrefab = [](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& box = s.CreateGameObject("Box");
            box.tag = "Obstacle";
            box.AddComponent<engine::BoxCollider2D>();
            return box;
        };
        engine->RunFrames(1);
        return field;
    }
    /// Something big on the ground, tagged as given, under the whole field.
    void Cover(const char* tag)
    {
        engine::GameObject& go = scene->CreateGameObject("Cover");
        go.tag = tag;
        // Reaches 200 from its centre on each side, beyond the furthest spot a box can take.
        go.AddComponent<engine::BoxCollider2D>(engine::Vec2{400, 400});
    }

    // Parent of the placed boxes; its children are read in the order they were placed.
    engine::GameObject* content = nullptr;

private:
};

TEST_F(MapManagerTest, BoxesGoWhereTheirTestBoxIsClearOfEveryEarlierBox)
{
    const MapManager& field = Field(200);
    const auto& boxes = content->transform().children();
    ASSERT_EQ(static_cast<int>(boxes.size()), field.PlacedCount());
    EXPECT_GT(field.PlacedCount(), 150) << "the arena has room for most of them";
    EXPECT_LE(field.PlacedCount(), 200);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const engine::Vec3 p = boxes[i]->position(), s = boxes[i]->localScale();
        const float a = s.x, b = s.z;
        EXPECT_TRUE(a == std::floor(a) && a >= 1 && a <= 20 && b == std::floor(b) && b >= 1 && b <= 20);
        EXPECT_FLOAT_EQ(s.y, 4);
        EXPECT_FLOAT_EQ(p.y, 2) << "standing on the ground";
        // With a = 20 the centre lies between -150 and 149, with a = 1 between -169 and 168. The z
        // range below depends on the width a too, not on the depth b.
        EXPECT_TRUE(p.x == std::floor(p.x) && p.x >= a - 170 && p.x <= 169 - a);
        EXPECT_TRUE(p.z == std::floor(p.z) && p.z >= a - 170 && p.z <= 169 - a);
        // Its test box (a by 10, whatever its own depth) met none of the boxes placed before it.
        for (size_t j = 0; j < i; ++j) {
            const engine::Vec3 q = boxes[j]->position(), t = boxes[j]->localScale();
            // Boxes 4 and 6 wide overlap in x when their centres are less than 4.95 apart; the
            // 0.05 lets touching boxes pass. Since the depth tested is 10, a box 20 deep may still
            // reach into an earlier one.
            const bool overlaps =
                std::abs(p.x - q.x) < (a + t.x) / 2 - 0.05f && std::abs(p.z - q.z) < (10 + t.z) / 2 - 0.05f;
            EXPECT_FALSE(overlaps) << "box " << i << " over box " << j;
        }
    }
}

struct CoverCase {
    const char* tag;
    bool blocks;
};
// Adds only the parameter interface, because the base fixture already is a GoogleTest fixture and
// TestWithParam would bring in a second Test base.
class MapManagerCoverTest : public MapManagerTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(MapManagerCoverTest, ObstaclesAndCrowdsLeaveNoRoomAndOtherCollidersDoNotCount)
{
    // Must come before Field, whose frame places the boxes.
    Cover(GetParam().tag);
    EXPECT_EQ(Field(20).PlacedCount(), GetParam().blocks ? 0 : 20);
}

INSTANTIATE_TEST_SUITE_P(Tags, MapManagerCoverTest,
                         ::testing::Values(CoverCase{"Minion", true}, CoverCase{"Obstacle", true},
                                           CoverCase{"Untagged", false}),
                         [](const auto& test) { return std::string(test.param.tag); });

} // namespace
