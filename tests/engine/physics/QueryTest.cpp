/*
 * Checks the overlap, linecast and raycast queries of the 2D and 3D physics against small
 * hand-placed scenes whose answers can be worked out on paper. The 2D tests take their world and
 * engine from the fixture, while the 3D test builds its own engine and loads a scene before
 * placing boxes. No test runs a frame between placing objects and querying, so the queries must
 * see colliders at once, where their transforms put them.
 */
#include <algorithm>

#include "engine/physics/BoxCollider3D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics3D.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine::test {
namespace {

// Sorting makes the overlap checks independent of result order, so expected lists must be
// alphabetical. Duplicates are kept, so a collider reported twice fails the comparison.
std::vector<std::string> Names(const std::vector<Collider2D*>& cs)
{
    std::vector<std::string> out;
    for (Collider2D* c : cs)
        out.push_back(c->gameObject().name);
    std::sort(out.begin(), out.end());
    return out;
}

using Strings = std::vector<std::string>;

TEST_F(PhysicsScene, OverlapQueriesFilterByShapeLayerAndState)
{
    Make("near", {1, 0}, Body::Dynamic, 0.5f, false, kBodyLayer);
    Make("trigger", {0, 1.2f}, Body::Kinematic, 0.5f, true, kSensorLayer);
    Make("far", {3, 0}, Body::Static, 0.5f, false, kBodyLayer);
    GameObject& off = Make("off", {-1, 0}, Body::Static, 0.5f, false, kBodyLayer);
    GameObject& dead = Make("dead", {0, -1}, Body::Static, 0.5f, false, kBodyLayer);
    GameObject& wall = scene->CreateGameObject("wall");
    wall.transform().SetPosition({0, 0, 5});
    wall.transform().SetRotation(Quat::Euler(0, 45, 0));
    wall.AddComponent<BoxCollider2D>(Vec2{4, 0.5f});
    off.SetActive(false);
    dead.Destroy(); // still in the world until the frame ends, but no longer found

    // Circles touch when the centre distance is below the sum of radii, here 1.5: "near" at 1 and
    // "trigger" at 1.2 qualify. "off" and "dead" are also at 1, so only their state excludes them.
    EXPECT_EQ(Names(world->OverlapCircleAll({0, 0}, 1.0f)), (Strings{"near", "trigger"}));
    EXPECT_EQ(Names(world->OverlapCircleAll({0, 0}, 1.0f, LayerMask::Bit(kBodyLayer))), (Strings{"near"}));
    // The reach is now 2.6 + 0.5 = 3.1, just enough for "far" at 3; the wall's nearest end is
    // still over 3.5 away.
    EXPECT_EQ(Names(world->OverlapCircleAll({0, 0}, 2.6f)), (Strings{"far", "near", "trigger"}));
    // 0.4 + 0.5 = 0.9 falls short of the nearest centres at 1.
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 0.4f)), Strings{});
    // The wall runs along a diagonal: a box on it overlaps, one beside its end does not.
    EXPECT_EQ(Names(world->OverlapBoxAll({1.2f, 3.8f}, {0.2f, 0.2f})), (Strings{"wall"}));
    // Mirrored across the wall's centre line, so a yaw applied with the wrong sign would swap this
    // result with the previous one.
    EXPECT_EQ(Names(world->OverlapBoxAll({1.2f, 6.2f}, {0.2f, 0.2f})), Strings{});
    EXPECT_EQ(Names(world->OverlapBoxAll({0, 0}, {6.2f, 0.2f}, 0, LayerMask::Bit(kBodyLayer))),
              (Strings{"far", "near"}));
}

TEST_F(PhysicsScene, SegmentQueriesReturnEveryColliderInOrder)
{
    // Created out of order along the x axis, so creation order cannot pass for hit order.
    Make("c3", {6, 0}, Body::Static);
    Make("c1", {2, 0}, Body::Dynamic, 0.5f, true);
    Make("c2", {4, 0.3f}, Body::Kinematic, 0.5f, false, kSensorLayer);
    Make("start", {0, 0}, Body::Dynamic, 0.5f, false, kBodyLayer);
    Make("aside", {4, 3}, Body::Static);

    std::vector<RaycastHit2D> hits = world->LinecastAll({0, 0}, {10, 0});
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "start"); // holds the start: fraction 0
    EXPECT_FLOAT_EQ(hits[0].fraction, 0);
    // With the start inside the circle there is no entry point, and the normal is the reverse of
    // the cast direction.
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-6);
    EXPECT_EQ(hits[1].collider->gameObject().name, "c1");
    EXPECT_NEAR(hits[1].point.x, 1.5f, 1e-4);
    // The circle at 2 with radius 0.5 is entered at 1.5, and 1.5 / 10 = 0.15.
    EXPECT_NEAR(hits[1].fraction, 0.15f, 1e-4);
    EXPECT_NEAR(hits[1].distance, 1.5f, 1e-4);
    EXPECT_NEAR(hits[1].normal.x, -1, 1e-4);
    EXPECT_EQ(hits[2].collider->gameObject().name, "c2");
    EXPECT_EQ(hits[3].collider->gameObject().name, "c3");

    // Reversed, masked, bounded.
    hits = world->LinecastAll({10, 0}, {0, 0}, ~LayerMask::Bit(kBodyLayer));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "c3");
    EXPECT_EQ(hits[2].collider->gameObject().name, "c1");
    // The direction's length must not scale the reach: 3 units meet "start" and "c1", whereas 2 *
    // 3 = 6 would also meet "c2" and "c3".
    EXPECT_EQ(world->RaycastAll({0, 0}, {2, 0}, 3.0f).size(), 2u);
    EXPECT_TRUE(world->RaycastAll({0, 0}, {0, 0}, 3.0f).empty());

    RaycastHit2D first = world->Linecast({10, 0}, {0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first.collider->gameObject().name, "c3");
    EXPECT_FALSE(world->Linecast({0, -5}, {10, -5}));
    EXPECT_EQ(world->LinecastAll({4, 3}, {4, 3}).size(), 1u); // a point: only what holds it
}

TEST(Physics3DTest, RaycastHitsNearestTurnedBox)
{
    Engine engine{EngineSettings{1.0 / 30}};
    engine.scenes().Register(1, "3d", [](Scene&) {});
    engine.scenes().LoadSceneImmediately(1);
    Scene& s = *engine.scenes().ActiveScene();
    GameObject& ground = s.CreateGameObject("ground");
    // Height 1 centred at -0.5 puts the top face at y = 0.
    ground.AddComponent<BoxCollider3D>(Vec3{100, 1, 100}, Vec3{0, -0.5f, 0});
    GameObject& block = s.CreateGameObject("block");
    block.transform().SetPosition({5, 2, 0});
    block.transform().SetRotation(Quat::Euler(0, 45, 0));
    block.transform().SetLocalScale({2, 4, 2});
    block.layer = kWallLayer;
    block.AddComponent<BoxCollider3D>();
    GameObject& hidden = s.CreateGameObject("hidden");
    // On the downward ray's path above the ground, so it would be the nearest hit if inactive
    // objects counted.
    hidden.transform().SetPosition({0, 5, 0});
    hidden.AddComponent<BoxCollider3D>();
    hidden.SetActive(false);

    RaycastHit3D hit = Physics3D::Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject, &ground);
    EXPECT_NEAR(hit.distance, 10, 1e-4);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5);
    EXPECT_FALSE(Physics3D::Raycast({0, 10, 0}, {0, -1, 0}, 9.5f));

    // Along x into the turned block: its corner faces the ray at 5 - sqrt(2).
    hit = Physics3D::Raycast({0, 2, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject, &block);
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-3);
    // The ray meets the edge between two faces, and either one's normal has this x magnitude.
    EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-3);
    EXPECT_FALSE(Physics3D::Raycast({0, 2, 0}, {1, 0, 0}, 100, ~LayerMask::Bit(kWallLayer)));

    hit = Physics3D::Raycast({5, 2, 0}, {0, 1, 0}, 100); // from inside
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit.distance, 0);
    // The ray passes through the block's top at y = 4, then the ground at 0.
    EXPECT_EQ(Physics3D::RaycastAll({5, 10, 0}, {0, -1, 0}, 100).size(), 2u);
}

} // namespace
} // namespace engine::test
