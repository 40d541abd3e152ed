#pragma once
// The 2D physics world of one game scene load: one Box2D world without gravity, stepped by the game once per
// frame (the engine never steps it). Colliders and bodies join the world that is Current() when they are
// enabled; a world made later adopts the ones that were waiting. Tests and benchmarks make their own.
//
// The plane is world x/z: a 2D point (x, y) is the world point (x, 0, y). Rotation sign: see Rigidbody2D.h.
//
// Kinematic bodies whose colliders are all triggers (walking pedestrians) are sensor bodies: Box2D keeps their
// shapes and poses but does not simulate them; this layer moves them and finds what their triggers touch with
// a grid of its own, as Box2D's contact update would (same pairs, same steps, same enter/stay/exit), at a
// fraction of what an island and a broad-phase proxy per walker cost Box2D every step.
//
// Contacts are gathered after Box2D's step and delivered once it has returned, never from inside Box2D: to
// every live component of both objects (and of the body's object when a collider sits on a child), exits first,
// then enters, then stays. A stay is reported for touching contacts that already touched before this step and
// have at least one awake body. Handlers may change bodies, layers, triggers and colliders, or destroy objects;
// contacts ended by such changes are reported as exits after the next step.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;
class PhysicsWorld2DImpl;

class PhysicsWorld2D {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    /// The newest world still alive, or null.
    static PhysicsWorld2D* Current();

    /// One step of dt seconds: picks up node moves (kinematic bodies are swept, see Rigidbody2D.h), steps,
    /// writes moved bodies back to their nodes, delivers contacts, then tells routines waiting for a physics
    /// step. Nothing happens for dt <= 0.
    void Simulate(float dt);
    /// Teleports every body whose node moved since the last sync (Simulate does this first).
    void SyncTransforms();

    /// Solver iterations for the following steps (the game runs 3/2, and 6/4 for a while after a katamari).
    void SetIterations(int velocityIterations, int positionIterations);
    int velocityIterations() const;
    int positionIterations() const;

    /// Whether kinematic bodies of triggers are sensor bodies (the default) or left to Box2D like any other;
    /// a change takes effect at the next step. Both deliver the same contacts: tests and benchmarks compare.
    void SetSensorBodies(bool enabled);
    bool sensorBodies() const;

    /// Replaces the layer matrix; every collider is refiltered.
    void SetLayerCollisionMatrix(const LayerCollisionMatrix& matrix);
    const LayerCollisionMatrix& layerCollisionMatrix() const;

    // Queries see the world as of the last sync (call SyncTransforms after moving nodes to see those moves).
    // Triggers are included. Returned pointers are valid for the current frame.
    std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask = LayerMask::kAll) const;
    /// As above into out (cleared first); for callers that query every frame.
    void OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask, std::vector<Collider2D*>& out) const;
    /// A box of full size `size`, turned by angle degrees (counter-clockwise seen from above).
    std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angle = 0,
                                           uint32_t layerMask = LayerMask::kAll) const;
    /// Every collider the segment crosses, nearest its start first. A collider holding the start is hit at
    /// fraction 0.
    std::vector<RaycastHit2D> LinecastAll(Vec2 start, Vec2 end, uint32_t layerMask = LayerMask::kAll) const;
    std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                         uint32_t layerMask = LayerMask::kAll) const;
    /// The first collider crossed, or a hit that reads false.
    RaycastHit2D Linecast(Vec2 start, Vec2 end, uint32_t layerMask = LayerMask::kAll) const;

    /// Every collider's outline in the plane as it stands after the last step or sync, for debug views: a box
    /// as its four corners, a circle as a circleSegments-sided polygon. Outline i's corners are
    /// points[outlines[i].first] onwards, outlines[i].count of them. Both vectors are cleared first.
    struct ColliderOutline {
        const Collider2D* collider;
        int layer;
        bool trigger;
        int first, count;
    };
    void ColliderOutlines(std::vector<Vec2>& points, std::vector<ColliderOutline>& outlines,
                          int circleSegments = 16) const;

    /// The collider a Box2D fixture belongs to (fixture user data); for code inside engine/physics.
    static Collider2D* ColliderOf(const void* fixture);

    /// Where the last Simulate spent its time, in milliseconds.
    struct Profile {
        double sync = 0, step = 0, writeBack = 0, gather = 0, deliver = 0;
        double sensors = 0;  // finding the contacts of the sensor bodies (their moves are in writeBack)
        int edgesWalked = 0; // contacts looked at for stays (Box2D's touching solid ones and its triggers)
        int events = 0;      // enters and stays delivered (each to both sides)
        int sensorPairs = 0; // touching pairs of a sensor body's trigger and a dynamic body's collider
        int heldOut = 0;     // bodies moved back out of a wall they had sunk into (LayerCollisionMatrix::SetHeldOut)
    };
    const Profile& lastProfile() const;

    int bodyCount() const;
    /// Contacts that are touching right now (solid and trigger, sensor bodies' included).
    int touchingContactCount() const;
    uint64_t stepCount() const;

    PhysicsWorld2DImpl& impl() { return *_impl; }

private:
    std::unique_ptr<PhysicsWorld2DImpl> _impl;
};

} // namespace engine
