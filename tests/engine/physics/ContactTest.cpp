#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Routine.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine::test {
namespace {

TEST(LayerMaskTest, NamedLayersAndMasks)
{
    LayerMask::SetLayerName(kBodyLayer, "Body");
    LayerMask::SetLayerName(kSensorLayer, "Sensor");
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Body"), kBodyLayer);
    EXPECT_EQ(LayerMask::LayerToName(kSensorLayer), "Sensor");
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::GetMask({"Body", "Sensor", "Nope"}), 6u);
    LayerMask::SetLayerName(0, "Renamed"); // layer 0 keeps its name
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    EXPECT_EQ(LayerMask::Bit(30), 1u << 30);
    EXPECT_EQ(LayerMask::Bit(32), 0u);
}

TEST_F(PhysicsScene, MatrixChangeAtRunTimeEndsContacts)
{
    Make("a", {0, 0}, Body::Dynamic, 0.5f, false, kBodyLayer);
    Make("b", {0.8f, 0}, Body::Dynamic, 0.5f, false, kBodyLayer);
    engine.RunFrames(2);
    ASSERT_EQ(Count("a CollisionEnter b"), 1u);
    LayerCollisionMatrix m;
    m.SetCollision(kBodyLayer, kBodyLayer, false);
    world->SetLayerCollisionMatrix(m);
    engine.RunFrames(2);
    EXPECT_EQ(Count("a CollisionExit b"), 1u);
    EXPECT_EQ(Count("b CollisionExit a"), 1u);
}

// Pairs whose stays are turned off still collide and are told when they begin and end touching, never in
// between: a body through a walker's trigger (a sensor body), through a static trigger (Box2D's own) and into a
// wall. A body on another layer keeps its stays against the same kind of wall.
TEST_F(PhysicsScene, PairsWithoutStaysGetEntersAndExitsOnly)
{
    LayerCollisionMatrix m;
    m.SetStaysReported(kBodyLayer, kSensorLayer, false);
    m.SetStaysReported(kBodyLayer, 0, false);
    EXPECT_FALSE(m.ReportsStays(kSensorLayer, kBodyLayer)); // both ways
    EXPECT_TRUE(m.Collides(kBodyLayer, kSensorLayer));
    world->SetLayerCollisionMatrix(m);
    GameObject& mover = Make("mover", {-3, 0}, Body::Dynamic, 0.5f, false, kBodyLayer);
    Make("walker", {0, 0}, Body::Kinematic, 0.5f, true, kSensorLayer);
    Make("gate", {2, 0}, Body::Static, 0.5f, true, kSensorLayer);
    Make("wall", {4, 0}, Body::Static);
    GameObject& other = Make("other", {-3, 3}, Body::Dynamic);
    Make("wall2", {4, 3}, Body::Static);
    Rb(mover).SetVelocity({6, 0});
    Rb(other).SetVelocity({6, 0});
    engine.RunFrames(40);

    for (const char* crossed : {"walker", "gate"}) {
        const std::string pair = std::string(" ") + crossed;
        EXPECT_EQ(Count("mover TriggerEnter" + pair), 1u) << crossed;
        EXPECT_EQ(Count("mover TriggerExit" + pair), 1u) << crossed;
        EXPECT_EQ(Count("mover TriggerStay" + pair), 0u) << crossed;
        EXPECT_EQ(Count(std::string(crossed) + " TriggerStay mover"), 0u) << crossed;
    }
    EXPECT_EQ(Count("mover CollisionEnter wall"), 1u);
    EXPECT_EQ(Count("mover CollisionStay wall"), 0u);
    EXPECT_LT(mover.transform().position().x, 3.1f) << "the wall still holds it";
    EXPECT_GE(Count("other CollisionStay wall2"), 1u);
}

/// Drives its body toward a point every frame, as a crowd member is steered toward its leader.
class Pusher : public Component {
public:
    explicit Pusher(Vec2 toward) : _toward(toward) {}
    void Update() override
    {
        Rigidbody2D* rb = gameObject().GetComponent<Rigidbody2D>();
        const Vec2 d = _toward - ToPlane(transform().position());
        rb->SetVelocity(d * (10.0f / std::sqrt(d.SqrMagnitude())));
    }

private:
    Vec2 _toward;
};

// A crowd leaning on a wall at the game's solver settings sinks into it: Box2D's impulses reach only a few bodies
// deep, so the front rows are pressed past the face by the rows behind. A pair held out keeps every centre out of
// the wall, however hard it is pressed; the same crowd on a layer that is not held out shows the fault.
TEST_F(PhysicsScene, BodiesOfAHeldOutPairNeverStayInsideAWall)
{
    constexpr int kLoose = 4; // the same crowd, on a layer whose pair with the wall is not held out
    LayerCollisionMatrix m;
    m.SetHeldOut(kBodyLayer, kWallLayer, true);
    EXPECT_TRUE(m.HoldsOut(kWallLayer, kBodyLayer));
    EXPECT_FALSE(m.HoldsOut(kLoose, kWallLayer));
    world->SetLayerCollisionMatrix(m);
    world->SetIterations(3, 2);
    constexpr float kFace = 10; // the walls' faces toward the crowds
    std::vector<GameObject*> held, loose;
    for (auto [layer, y0, list] : {std::tuple{kBodyLayer, 30.0f, &held}, std::tuple{kLoose, -30.0f, &loose}}) {
        GameObject& wall = scene->CreateGameObject("wall");
        wall.layer = kWallLayer;
        wall.transform().SetPosition(ToWorld({kFace + 1, y0}));
        wall.AddComponent<BoxCollider2D>(Vec2{2, 40});
        for (int i = 0; i < 24; ++i)
            for (int j = 0; j < 24; ++j) {
                // Radii of 0.3 to 0.5 in a repeating pattern: small bodies slip between big ones.
                const float r = 0.3f + 0.1f * static_cast<float>((i * 7 + j * 3) % 3);
                GameObject& go = Make("member", {kFace - 0.6f - 1.0f * static_cast<float>(i), y0 - 12 + 1.0f * j},
                                      Body::Dynamic, r, false, layer);
                go.AddComponent<Pusher>(Vec2{kFace + 20, y0});
                list->push_back(&go);
            }
    }
    float heldDeepest = -1e9f, looseDeepest = -1e9f;
    int heldOut = 0;
    for (int frame = 0; frame < 90; ++frame) {
        engine.RunFrames(1);
        heldOut += world->lastProfile().heldOut;
        for (GameObject* go : held)
            heldDeepest = std::max(heldDeepest, go->transform().position().x - kFace);
        for (GameObject* go : loose)
            looseDeepest = std::max(looseDeepest, go->transform().position().x - kFace);
    }
    EXPECT_GT(looseDeepest, 0.1f) << "the scene must press a crowd into its wall to show anything";
    EXPECT_LE(heldDeepest, 1e-3f);
    EXPECT_GT(heldOut, 0);
}

// A dynamic body crosses a kinematic trigger, then runs into a static solid and is stopped by it.
TEST_F(PhysicsScene, TriggerAndSolidContactsEnterStayExit)
{
    GameObject& mover = Make("mover", {-3, 0}, Body::Dynamic);
    Make("trigger", {0, 0}, Body::Kinematic, 0.5f, true);
    Make("wall", {4, 0}, Body::Static);
    Rb(mover).SetVelocity({6, 0}); // 0.2 units per frame
    engine.RunFrames(40);

    EXPECT_EQ(Count("mover TriggerEnter trigger"), 1u);
    EXPECT_EQ(Count("trigger TriggerEnter mover"), 1u);
    EXPECT_GE(Count("mover TriggerStay trigger"), 3u);
    EXPECT_EQ(Count("mover TriggerExit trigger"), 1u);
    EXPECT_EQ(Count("trigger TriggerExit mover"), 1u);
    EXPECT_EQ(Count("mover CollisionEnter trigger"), 0u);
    // Order for one pair: enter, then stays, then exit.
    auto first = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
    EXPECT_LT(first("mover TriggerEnter trigger"), first("mover TriggerStay trigger"));
    EXPECT_LT(first("mover TriggerStay trigger"), first("mover TriggerExit trigger"));

    EXPECT_EQ(Count("mover CollisionEnter wall"), 1u);
    EXPECT_EQ(Count("wall CollisionEnter mover"), 1u);
    EXPECT_GE(Count("mover CollisionStay wall"), 1u);
    EXPECT_LT(mover.transform().position().x, 3.1f); // the wall held it

    // Normals point from the other collider toward the receiver; points lie between the two.
    const Collision2D& hitWall = LogOf(mover).collisions.back();
    EXPECT_EQ(hitWall.gameObject->name, "wall");
    EXPECT_EQ(hitWall.rigidbody, nullptr);
    EXPECT_EQ(hitWall.otherRigidbody, &Rb(mover));
    ASSERT_EQ(hitWall.contactCount, 1);
    EXPECT_NEAR(hitWall.GetContact(0).normal.x, -1, 1e-3);
    EXPECT_NEAR(hitWall.GetContact(0).point.x, 3.5f, 0.1f);
    const Collision2D& seenByWall = LogOf(*scene->Find("wall")).collisions.front();
    EXPECT_NEAR(seenByWall.GetContact(0).normal.x, 1, 1e-3);
    EXPECT_NEAR(seenByWall.relativeVelocity.x, 6, 0.5f); // the mover's velocity seen from the wall
}

// Bodies at rest fall asleep and report no stays; a contact begun in a step is an enter, not a stay.
TEST_F(PhysicsScene, StaysOnlyFromAwakeBodiesAndNotOnTheEnterStep)
{
    Make("a", {0, 0}, Body::Dynamic);
    Make("wall", {0.95f, 0}, Body::Static);
    engine.RunFrames(1);
    EXPECT_EQ(Count("a CollisionEnter wall"), 1u);
    EXPECT_EQ(Count("a CollisionStay wall"), 0u);
    engine.RunFrames(60);
    size_t stays = Count("a CollisionStay wall");
    EXPECT_GE(stays, 1u);
    engine.RunFrames(30);
    EXPECT_EQ(Count("a CollisionStay wall"), stays); // asleep by now
}

TEST_F(PhysicsScene, ColliderOnChildBelongsToTheParentBody)
{
    // A trigger under a dynamic leader meets a kinematic pedestrian: a static trigger never would.
    GameObject& leader = Make("leader", {0, 0}, Body::Dynamic);
    GameObject& magnet = scene->CreateGameObject("magnet", &leader.transform());
    magnet.transform().SetLocalPosition({2, 0, 0});
    magnet.AddComponent<CircleCollider2D>(0.5f).SetIsTrigger(true);
    magnet.AddComponent<ContactLog>(log, "magnet");
    Make("walker", {2, 3}, Body::Kinematic);
    EXPECT_EQ(magnet.GetComponent<CircleCollider2D>()->attachedRigidbody(), &Rb(leader));
    engine.RunFrames(2);
    EXPECT_EQ(Count("magnet TriggerEnter walker"), 0u);

    Rb(leader).SetVelocity({0, 3}); // the magnet sweeps onto the walker with its body
    engine.RunFrames(30);
    EXPECT_EQ(Count("magnet TriggerEnter walker"), 1u);
    EXPECT_EQ(Count("leader TriggerEnter walker"), 1u); // the body's object hears its child's contacts too
    EXPECT_EQ(Count("walker TriggerEnter magnet"), 1u);
}

struct BodyPair {
    Body a, b;
    bool contact;
};
class KinematicPairTest : public PhysicsScene, public ::testing::WithParamInterface<BodyPair> {};

TEST_P(KinematicPairTest, OnlyPairsWithADynamicBodyTouch)
{
    Make("a", {0, 0}, GetParam().a);
    Make("b", {0.8f, 0}, GetParam().b);
    engine.RunFrames(2);
    EXPECT_EQ(Count("a CollisionEnter b"), GetParam().contact ? 1u : 0u);
    EXPECT_EQ(world->touchingContactCount(), GetParam().contact ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Bodies, KinematicPairTest,
                         ::testing::Values(BodyPair{Body::Kinematic, Body::Kinematic, false},
                                           BodyPair{Body::Kinematic, Body::Static, false},
                                           BodyPair{Body::Kinematic, Body::Dynamic, true},
                                           BodyPair{Body::Dynamic, Body::Static, true},
                                           BodyPair{Body::Dynamic, Body::Dynamic, true}));

TEST_F(PhysicsScene, KinematicSwitchAtRunTime)
{
    GameObject& a = Make("a", {0, 0}, Body::Dynamic);
    Make("wall", {0.9f, 0}, Body::Static);
    engine.RunFrames(2);
    ASSERT_EQ(Count("a CollisionEnter wall"), 1u);
    Rb(a).SetKinematic(true);
    engine.RunFrames(3);
    EXPECT_EQ(Count("a CollisionExit wall"), 1u);
    EXPECT_EQ(Count("wall CollisionExit a"), 1u);
    EXPECT_EQ(world->touchingContactCount(), 0);
    Rb(a).SetKinematic(false);
    engine.RunFrames(2);
    EXPECT_EQ(Count("a CollisionEnter wall"), 2u);
}

// Handlers that change the world while contacts are delivered.
TEST_F(PhysicsScene, HandlerDestroysTheOtherObject)
{
    GameObject& a = Make("a", {0, 0}, Body::Dynamic);
    GameObject& b = Make("b", {0.8f, 0}, Body::Dynamic);
    Make("c", {-0.8f, 0}, Body::Dynamic);
    for (GameObject* go : {&a, &b})
        LogOf(*go).onContact = [](const std::string& kind, Collider2D& other) {
            if (kind == "CollisionEnter" && other.gameObject().name != "c")
                other.gameObject().Destroy();
        };
    Ref<GameObject> aRef(a), bRef(b);
    engine.RunFrames(1);
    // Whichever side heard first destroyed the other, which then heard nothing.
    EXPECT_EQ(Count("a CollisionEnter b") + Count("b CollisionEnter a"), 1u);
    engine.RunFrames(5);
    const bool aAlive = aRef != nullptr;
    EXPECT_NE(aAlive, bRef != nullptr);
    EXPECT_EQ(Count("a CollisionStay b") + Count("b CollisionStay a"), 0u);
    EXPECT_EQ(Count("a CollisionExit b") + Count("b CollisionExit a"), 0u); // the other side is gone
    if (aAlive) {
        EXPECT_EQ(Count("a CollisionEnter c"), 1u);
    }
}

TEST_F(PhysicsScene, HandlerSwitchesToKinematicAndChangesLayer)
{
    GameObject& a = Make("a", {0, 0}, Body::Dynamic, 0.5f, false, kBodyLayer);
    Make("wall", {0.9f, 0}, Body::Static, 0.5f, false, kWallLayer);
    GameObject& b = Make("b", {-0.9f, 0}, Body::Dynamic, 0.5f, false, kBodyLayer);
    world->SetLayerCollisionMatrix(SensorsMissWalls());
    LogOf(a).onContact = [&](const std::string& kind, Collider2D& other) {
        if (kind != "CollisionEnter")
            return;
        if (other.gameObject().name == "wall")
            Rb(a).SetKinematic(true);
        else
            other.gameObject().layer = kSensorLayer; // b turns neutral: still touches a...
    };
    LogOf(b).onContact = [&](const std::string& kind, Collider2D&) {
        if (kind == "CollisionEnter")
            b.GetComponent<CircleCollider2D>()->SetIsTrigger(true); // ...and becomes a trigger
    };
    engine.RunFrames(10);
    EXPECT_EQ(Count("a CollisionEnter wall"), 1u);
    EXPECT_EQ(Count("a CollisionExit wall"), 1u);
    EXPECT_EQ(Count("a CollisionExit b"), 1u);
    EXPECT_EQ(Count("b CollisionExit a"), 1u);
    // Kinematic a and dynamic trigger b on "MinionTeam_Neutral" vs "Minion": a trigger contact.
    EXPECT_EQ(Count("a TriggerEnter b"), 1u);
    EXPECT_EQ(Count("b TriggerEnter a"), 1u);
    EXPECT_EQ(Count("a CollisionEnter wall"), 1u); // kinematic and static never meet again
}

TEST_F(PhysicsScene, DisabledColliderHearsNothingAndOthersHearItsExit)
{
    GameObject& a = Make("a", {0, 0}, Body::Dynamic);
    GameObject& b = Make("b", {0.8f, 0}, Body::Dynamic);
    LogOf(a).onContact = [&](const std::string& kind, Collider2D&) {
        if (kind == "CollisionEnter")
            a.GetComponent<CircleCollider2D>()->SetEnabled(false);
    };
    engine.RunFrames(5);
    EXPECT_EQ(Count("b CollisionExit a"), 1u);
    EXPECT_EQ(Count("a CollisionExit b"), 0u);
    EXPECT_EQ(Count("a CollisionStay b"), 0u);
    EXPECT_TRUE(world->OverlapCircleAll({0, 0}, 0.1f).empty());

    b.SetActive(false); // an inactive object leaves the world with its body
    a.GetComponent<CircleCollider2D>()->SetEnabled(true);
    engine.RunFrames(3);
    EXPECT_EQ(Count("a CollisionEnter b"), 1u);
    EXPECT_EQ(world->touchingContactCount(), 0);
}

TEST_F(PhysicsScene, RadiusChangeRebuildsTheCollider)
{
    GameObject& a = Make("a", {0, 0}, Body::Dynamic);
    Make("b", {3, 0}, Body::Kinematic, 0.5f, true);
    engine.RunFrames(2);
    EXPECT_EQ(Count("a TriggerEnter b"), 0u);
    a.GetComponent<CircleCollider2D>()->SetRadius(2.7f);
    engine.RunFrames(2);
    EXPECT_EQ(Count("a TriggerEnter b"), 1u);
    a.transform().SetLocalScale({0.5f, 1, 0.5f}); // radius 1.35 now
    engine.RunFrames(2);
    EXPECT_EQ(Count("a TriggerExit b"), 1u);
}

// Node moves reach the body before the step; body moves reach the node after it.
TEST_F(PhysicsScene, TransformsAndBodiesStayInStep)
{
    GameObject& a = Make("a", {0, 0}, Body::Dynamic);
    a.transform().SetPosition({10, 2, 5});
    EXPECT_TRUE(world->OverlapCircleAll({10, 5}, 0.1f).empty());
    world->SyncTransforms();
    ASSERT_EQ(world->OverlapCircleAll({10, 5}, 0.1f).size(), 1u);

    Rb(a).SetVelocity({3, -6});
    engine.RunFrames(30);
    EXPECT_NEAR(a.transform().position().x, 13, 1e-3);
    EXPECT_NEAR(a.transform().position().z, -1, 1e-3);
    EXPECT_FLOAT_EQ(a.transform().position().y, 2); // height is the node's own

    // Rotation: counter-clockwise seen from above, minus the turn about y.
    Rb(a).SetRotation(90);
    EXPECT_NEAR(a.transform().forward().x, -1, 1e-5);
    a.transform().SetRotation(Quat::Euler(0, 90, 0));
    world->SyncTransforms();
    EXPECT_NEAR(Rb(a).rotation(), -90, 1e-3);

    GameObject& k = Make("k", {0, 0}, Body::Kinematic);
    Rb(k).SetVelocity({1, 0});
    Rb(k).MovePosition({-1, 1});
    engine.RunFrames(1);
    EXPECT_NEAR(k.transform().position().x, -1, 1e-4);
    EXPECT_NEAR(k.transform().position().z, 1, 1e-4);
    EXPECT_NEAR(Rb(k).velocity().x, 1, 1e-6); // its own velocity is back
    Rb(k).SetVelocity({});
    Rb(k).MovePosition({20, 20}); // beyond Box2D's reach in one step: a jump
    engine.RunFrames(1);
    EXPECT_NEAR(k.transform().position().x, 20, 1e-4);
}

// A walker moves its node a little every frame: the step carries its kinematic body there by velocity (what it
// hits feels the speed, the node keeps its stamp), where a teleport would leave it standing in what it hit.
TEST_F(PhysicsScene, KinematicNodeMovesAreSweptAndJumpsTeleported)
{
    GameObject& k = Make("k", {0, 0}, Body::Kinematic);
    GameObject& d = Make("d", {1.3f, 0}, Body::Dynamic);
    engine.RunFrames(1);
    for (int i = 1; i <= 4 && LogOf(d).collisions.empty(); ++i) {
        k.transform().SetPosition({0.3f * static_cast<float>(i), 0, 0}); // 9 units/s
        const uint32_t stamp = k.transform().changeStamp();
        engine.RunFrames(1);
        EXPECT_EQ(k.transform().changeStamp(), stamp) << "the body ended on its node: nothing written back";
        EXPECT_NEAR(Rb(k).position().x, 0.3f * static_cast<float>(i), 1e-4f);
        EXPECT_EQ(Rb(k).velocity(), Vec2{}) << "the sweep's velocity lasts one step";
    }
    ASSERT_EQ(Count("d CollisionEnter k"), 1u);
    EXPECT_NEAR(std::fabs(LogOf(d).collisions[0].relativeVelocity.x), 9, 0.5f);
    EXPECT_GT(Rb(d).velocity().x, 1) << "pushed away, not just separated";

    // A move further than a step carries is a jump: no speed, and what is there is met standing still.
    GameObject& e = Make("e", {10, 0}, Body::Dynamic);
    engine.RunFrames(1);
    k.transform().SetPosition({9.2f, 0, 0});
    engine.RunFrames(1);
    EXPECT_EQ(Rb(k).position(), (Vec2{9.2f, 0}));
    ASSERT_EQ(Count("e CollisionEnter k"), 1u);
    EXPECT_NEAR(LogOf(e).collisions[0].relativeVelocity.x, 0, 1e-4f);

    // Its own velocity still counts on top of the node's move, as after a teleport.
    Rb(k).SetVelocity({3, 0});
    k.transform().SetPosition({-20, 0, 5}); // clear of the others
    engine.RunFrames(1);
    k.transform().SetPosition({k.transform().position().x + 0.5f, 0, 5});
    const float moved = k.transform().position().x;
    engine.RunFrames(1);
    EXPECT_NEAR(k.transform().position().x, moved + 3.0f / 30, 1e-4f);
    EXPECT_NEAR(Rb(k).velocity().x, 3, 1e-5f);
}

// A pooled object is out of the world while inactive: no body, no record, nothing stepped; its contacts end
// for the other side, and its body comes back with the velocity it had.
TEST_F(PhysicsScene, InactiveObjectsLeaveTheWorldAndComeBack)
{
    GameObject& a = Make("a", {0, 0}, Body::Dynamic);
    GameObject& b = Make("b", {0.8f, 0}, Body::Dynamic);
    Rb(a).SetVelocity({0, 2});
    engine.RunFrames(1);
    ASSERT_EQ(Count("a CollisionEnter b"), 1u);
    ASSERT_EQ(world->bodyCount(), 2);

    b.SetActive(false);
    EXPECT_EQ(world->bodyCount(), 1);
    EXPECT_FALSE(Rb(b).InWorld());
    engine.RunFrames(1);
    EXPECT_EQ(Count("a CollisionExit b"), 1u);
    EXPECT_EQ(Count("b CollisionExit a"), 0u) << "an inactive object hears nothing";

    const Vec2 v = Rb(a).velocity();
    a.SetActive(false);
    EXPECT_EQ(world->bodyCount(), 0);
    engine.RunFrames(2);
    a.SetActive(true);
    b.SetActive(true);
    EXPECT_EQ(world->bodyCount(), 2);
    EXPECT_EQ(Rb(a).velocity(), v);
    EXPECT_TRUE(a.GetComponent<CircleCollider2D>()->InWorld());
}

// Walkers (kinematic triggers moved through their nodes) among a drifting crowd, played once with the layer's
// own sensor bodies and once with everything left to Box2D: every step must deliver the same enters, stays and
// exits, through a walker that stands (and sleeps), one that joins the crowd and leaves it, one that jumps,
// and a trigger switched off and on.
TEST(SensorBodiesTest, DeliverWhatBox2DWould)
{
    int sensorPairs = 0;
    auto play = [&sensorPairs](bool sensorBodies) {
        std::vector<std::vector<std::string>> steps;
        std::vector<std::string> log;
        auto world = std::make_unique<PhysicsWorld2D>();
        world->SetSensorBodies(sensorBodies);
        LayerCollisionMatrix matrix = SensorsMissWalls();
        matrix.SetCollision(kSensorLayer, kSensorLayer, false); // walkers walk through each other
        world->SetLayerCollisionMatrix(matrix);
        Engine engine{EngineSettings{1.0 / 30}};
        engine.scenes().Register(1, "sensors", [](Scene&) {});
        engine.scenes().LoadSceneImmediately(1);
        Scene& scene = *engine.scenes().ActiveScene();
        scene.CreateGameObject("stepper").AddComponent<WorldStepper>(*world);
        auto make = [&](const std::string& name, Vec2 p, bool walker, float radius) -> GameObject& {
            GameObject& go = scene.CreateGameObject(name);
            go.layer = walker ? kSensorLayer : kBodyLayer;
            go.transform().SetPosition(ToWorld(p));
            go.AddComponent<Rigidbody2D>(walker ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic)
                .SetFreezeRotation(true);
            go.AddComponent<CircleCollider2D>(radius).SetIsTrigger(walker);
            go.AddComponent<ContactLog>(log, name);
            return go;
        };
        std::vector<GameObject*> walkers;
        std::vector<Vec2> heading;
        for (int i = 0; i < 24; ++i) {
            const float a = 0.7f * static_cast<float>(i);
            walkers.push_back(&make("w" + std::to_string(i),
                                    {static_cast<float>(i % 6) * 3 - 8, static_cast<float>(i / 6) * 3 - 5}, true,
                                    0.5f));
            heading.push_back(Vec2{std::cos(a), std::sin(a)} * (i == 5 ? 0.0f : 4.0f)); // w5 stands
        }
        for (int i = 0; i < 16; ++i) {
            GameObject& m =
                make("m" + std::to_string(i), {static_cast<float>(i % 4) * 4 - 6, static_cast<float>(i / 4) * 4 - 6},
                     false, 0.5f + 0.1f * static_cast<float>(i % 3));
            m.GetComponent<Rigidbody2D>()->SetVelocity(
                {1.5f * std::sin(static_cast<float>(i)), 1.5f * std::cos(static_cast<float>(i))});
        }
        for (int frame = 0; frame < 150; ++frame) {
            for (size_t i = 0; i < walkers.size(); ++i) {
                Transform& t = walkers[i]->transform();
                Vec3 p = t.position() + ToWorld(heading[i] * (1.0f / 30));
                if (std::fabs(p.x) > 10)
                    heading[i].x = -heading[i].x;
                if (std::fabs(p.z) > 10)
                    heading[i].y = -heading[i].y;
                if (heading[i] != Vec2{})
                    t.SetPosition(p);
            }
            if (frame == 40)
                walkers[3]->GetComponent<Rigidbody2D>()->SetKinematic(false); // joins: a body of its own
            if (frame == 41)
                walkers[3]->GetComponent<CircleCollider2D>()->SetIsTrigger(false);
            if (frame == 80) {
                walkers[3]->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
                walkers[3]->GetComponent<Rigidbody2D>()->SetKinematic(true); // back to walking
            }
            if (frame == 100) // a jump: teleported, met where it lands
                walkers[10]->transform().SetPosition(-walkers[10]->transform().position());
            if (frame == 60)
                walkers[7]->GetComponent<CircleCollider2D>()->SetEnabled(false);
            if (frame == 70)
                walkers[7]->GetComponent<CircleCollider2D>()->SetEnabled(true);
            engine.Step();
            std::sort(log.begin(), log.end());
            steps.push_back(log);
            log.clear();
            sensorPairs += world->lastProfile().sensorPairs;
        }
        return steps;
    };
    const auto box2d = play(false);
    EXPECT_EQ(sensorPairs, 0);
    const auto ours = play(true);
    EXPECT_GT(sensorPairs, 100) << "the walkers were sensor bodies";
    ASSERT_EQ(ours.size(), box2d.size());
    size_t events = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i], box2d[i]) << "step " << i;
        events += ours[i].size();
    }
    EXPECT_GT(events, 300u) << "the walkers should meet the crowd";
}

TEST_F(PhysicsScene, WorldMadeLaterAdoptsWaitingComponents)
{
    world.reset();
    GameObject& a = Make("a", {0, 0}, Body::Dynamic);
    Make("b", {0.8f, 0}, Body::Static);
    Rb(a).SetDrag(2);
    EXPECT_FALSE(Rb(a).InWorld());
    PhysicsWorld2D later;
    EXPECT_TRUE(Rb(a).InWorld());
    EXPECT_EQ(later.bodyCount(), 2);
    later.Simulate(1.0f / 30);
    EXPECT_EQ(Count("a CollisionEnter b"), 1u);
}

TEST_F(PhysicsScene, FixedUpdateRoutinesResumeAfterTheStep)
{
    struct Waiter : Component {
        int resumed = 0;
        Routine Wait()
        {
            co_await WaitForFixedUpdate{};
            ++resumed;
        }
    };
    auto& w = scene->CreateGameObject("w").AddComponent<Waiter>();
    w.StartRoutine(w.Wait());
    const uint64_t before = RoutineScheduler::Current().PhysicsSteps();
    engine.RunFrames(1);
    EXPECT_EQ(RoutineScheduler::Current().PhysicsSteps(), before + 1);
    EXPECT_EQ(w.resumed, 1);
    EXPECT_EQ(world->stepCount(), 1u);
}

// More solver iterations push an overlapping pair further apart in one step.
TEST(PhysicsIterationsTest, SettingsReachTheSolver)
{
    auto overlapAfterOneStep = [](int velocity, int position) {
        Engine engine{EngineSettings{1.0 / 30}};
        engine.scenes().Register(1, "i", [](Scene&) {});
        engine.scenes().LoadSceneImmediately(1);
        PhysicsWorld2D world;
        world.SetIterations(velocity, position);
        EXPECT_EQ(world.velocityIterations(), velocity);
        EXPECT_EQ(world.positionIterations(), position);
        Scene& s = *engine.scenes().ActiveScene();
        std::vector<GameObject*> stack;
        for (int i = 0; i < 6; ++i) {
            GameObject& go = s.CreateGameObject("b");
            go.transform().SetPosition({i * 0.6f, 0, 0});
            go.AddComponent<Rigidbody2D>().SetFreezeRotation(true);
            go.AddComponent<CircleCollider2D>(0.5f);
            stack.push_back(&go);
        }
        world.Simulate(1.0f / 30);
        return 5.0f - (stack.back()->transform().position().x - stack.front()->transform().position().x);
    };
    float few = overlapAfterOneStep(1, 1), many = overlapAfterOneStep(8, 8);
    EXPECT_GT(few, many + 0.05f);
}

} // namespace
} // namespace engine::test
