#pragma once
// Private to engine/physics: the Box2D side of PhysicsWorld2D. Never include this outside engine/physics.
// Its code is in four files: PhysicsWorld2DImpl.cpp (bodies and fixtures), PhysicsWorld2DStep.cpp (sync, the
// step, write-back), PhysicsWorld2DSensors.cpp (sensor bodies and their grid), PhysicsWorld2DContacts.cpp
// (contact collection and delivery).

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SensorBroadPhase.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;
class Transform;

/// The body angle (radians, counter-clockwise seen from above) of a node rotation: minus its turn about y.
inline float PlaneAngle(const Quat& q)
{
    Vec3 f = q * Vec3::Forward();
    if (f.x * f.x + f.z * f.z < 1e-12f)
        return 0; // looking straight up or down: no heading
    return -std::atan2(f.x, f.z);
}
inline Quat RotationFromPlaneAngle(float radians) { return Quat::AngleAxis(-radians * kRad2Deg, Vec3::Up()); }
inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
/// The plane size of a node's world scale (x and z, unsigned), which a collider's shape is built with.
Vec2 PlaneScale(const Transform& t);

/// Takes item out of list in constant time: the last element moves into its slot. index is the member in which
/// each element keeps its slot in list.
template <typename T>
void SwapRemove(std::vector<T*>& list, T& item, size_t T::*index)
{
    T* last = list.back();
    list[item.*index] = last;
    last->*index = item.*index;
    list.pop_back();
}

/// Components enabled while no world exists wait here; the next world adopts them.
void WaitForWorld(Collider2D& c);
void WaitForWorld(Rigidbody2D& rb);
void StopWaiting(Collider2D& c);
void StopWaiting(Rigidbody2D& rb);

/// One Box2D body and the colliders on it: a Rigidbody2D's, or a static body for one object's colliders.
struct BodyRecord {
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr; // null: static
    GameObject* node = nullptr;
    uint32_t stamp = 0;          // node change stamp at the last sync either way
    b2Vec2 syncedPosition{0, 0}; // body pose last written to or read from the node
    float syncedAngle = 0;
    std::vector<Collider2D*> colliders;
    size_t index = 0; // in PhysicsWorld2DImpl::records
    // New bodies are made disabled and join Box2D's broad-phase at the next sync or query (Join): a pool made
    // and put away within a frame then never costs a proxy made and destroyed.
    bool joining = false;
    size_t joinIndex = SIZE_MAX; // in PhysicsWorld2DImpl::_joining
    // A kinematic body whose node moved by less than a step can carry it is swept there by velocity during
    // the step, not teleported, so Box2D sees a motion it can predict instead of a jump (see Sync).
    bool swept = false;
    bool sweepEndsAtNode = false; // its own velocities are zero and no MovePosition replaced the sweep
    b2Vec2 sweepTarget{0, 0};     // where the step should leave it
    float sweepAngle = 0;
    b2Vec2 ownVelocity{0, 0}; // the body's velocities before the sweep, restored after the step
    float ownAngularVelocity = 0;
    // A sensor body: kinematic, enabled, every collider a trigger (a walking pedestrian). Box2D would give it
    // an island and a broad-phase proxy of its own, only to find the dynamic bodies its triggers touch; here
    // its b2Body is disabled (it keeps the pose, velocities and shapes) and this layer moves it and finds its
    // contacts (SensorBroadPhase), delivered as Box2D's would be.
    bool sensor = false;
    bool sensorTargeted = false; // a node move or MovePosition to make during this step
    bool sensorMoved = false;    // the step moved it away from its node: written back
    b2Vec2 sensorTarget{0, 0};
    float sensorTargetAngle = 0;
    float sleepTime = 0;           // seconds standing still, as Box2D counts them before a body sleeps
    size_t sensorIndex = SIZE_MAX; // in PhysicsWorld2DImpl::sensorRecords
    bool recheck = false;          // its type, triggers or switch changed: sensor body or not, next sync
};

class PhysicsWorld2DImpl : public b2ContactListener, public b2ContactFilter {
public:
    explicit PhysicsWorld2DImpl(PhysicsWorld2D& owner);
    ~PhysicsWorld2DImpl() override;

    // Membership, called by the components.
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void RebuildCollider(Collider2D& c);
    BodyRecord* EnsureBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    /// The component was switched on or off (its object active).
    void SetBodyEnabled(Rigidbody2D& rb, bool enabled);
    void ApplyBodyType(Rigidbody2D& rb);
    void UpdateMass(BodyRecord& rec);

    /// Hands node moves to the bodies. Outside a step (sweepDt 0) every moved body is teleported; before a
    /// step of sweepDt seconds, small moves of kinematic bodies become velocities for that step.
    void Sync(float sweepDt = 0);
    /// Brings new bodies into the world proper (sensor bodies stay disabled); queries call it first.
    void Join();
    /// Calls fn(b2Fixture*) for every fixture of a sensor body whose box overlaps box; queries call it, as
    /// sensor bodies have no broad-phase proxies.
    template <typename F>
    void EachSensorFixture(const b2AABB& box, F&& fn);
    /// Whether the record is to be a sensor body is decided again at the next sync.
    void Recheck(BodyRecord& rec)
    {
        if (rec.rigidbody && !rec.recheck) {
            rec.recheck = true;
            _recheck.push_back(&rec);
        }
    }
    void RecheckAll()
    {
        for (BodyRecord* rec : records)
            Recheck(*rec);
    }
    /// A sensor body was moved outside the layer's own passes (Rigidbody2D::SetPosition and the like).
    void SensorPosesChanged() { _sensorQueryDirty = true; }
    void Simulate(float dt);
    /// Called before anything that frees contacts or moves a body while contacts are being delivered: the
    /// points of every event not yet delivered are read now, while their contacts still hold them.
    void FreezeContacts()
    {
        if (_delivering && !_frozen)
            ResolveRemaining();
    }

    size_t SensorPairCount() const { return _sensorPairs.size(); }

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    /// Layers, not Box2D's 16 category bits: the game uses layer 30. The layer rides in the filter's groupIndex.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    PhysicsWorld2D& owner;
    b2World world{b2Vec2(0, 0)};
    std::vector<BodyRecord*> records;
    std::vector<BodyRecord*> sensorRecords; // records that are sensor bodies, in no particular order
    bool sensorBodies = true;               // off: sensor bodies are left to Box2D (tests compare the two)
    std::unordered_map<const GameObject*, BodyRecord*> staticRecords;
    std::vector<Collider2D*> childColliders; // colliders whose node is not their body's node
    std::vector<Rigidbody2D*> pendingMoves;
    LayerCollisionMatrix matrix;
    int velocityIterations = 3;
    int positionIterations = 2;
    uint64_t steps = 0;
    PhysicsWorld2D::Profile profile;

private:
    BodyRecord* NewRecord(GameObject& node, Rigidbody2D* rb, b2BodyType type);
    void DeleteRecord(BodyRecord* rec);
    void CreateFixture(Collider2D& c, BodyRecord& rec);
    void DestroyFixture(Collider2D& c);
    void RebindSubtree(GameObject& root);
    bool StartSweep(BodyRecord& rec, b2Vec2 target, float angle, float dt);
    bool WantsSensor(const BodyRecord& rec) const;
    void SetSensor(BodyRecord& rec, bool sensor);
    void FindSensorContacts();
    void MoveSensorBodies(float dt);
    void EndSensorPairs(const Collider2D& c);
    void EndSweeps();
    void HoldOutOfWalls();
    void WriteBack();
    void Gather();
    void Deliver();
    bool BeganThisStep(const b2Contact* c) const;
    void ResolveRemaining();
    void PrefetchReceivers(size_t event) const;

    enum class Kind : uint8_t { Enter, Stay };
    struct Event {
        Collider2D* a;
        Collider2D* b;
        b2Contact* contact; // solid contacts: read for the points until `resolved`
        Kind kind;
        bool trigger;
        bool resolved;
        uint8_t pointCount;
        b2Vec2 normal; // from a toward b
        b2Vec2 points[2];
        float separations[2];
        b2Vec2 velocityA, velocityB;
    };
    friend struct Collision2D;
    static void Resolve(Event& e);
    struct Exit {
        Ref<Collider2D> a, b;
        bool trigger;
    };
    struct StepExit {
        Collider2D* a;
        Collider2D* b;
        bool trigger;
    };
    void DeliverExit(Collider2D* a, Collider2D* b, bool trigger);
    struct Begun {
        b2Contact* contact;
        b2Vec2 velocityA, velocityB; // before the solver: the speed of the impact
    };
    /// Appends an event with no points yet: a trigger's needs none, a solid one's are read by Resolve.
    Event& AddEvent(Collider2D& a, Collider2D& b, b2Contact* contact, Kind kind, bool trigger);
    /// An event of one of Box2D's contacts, if both its fixtures are colliders'; began: this step's record of it.
    void AddContactEvent(b2Contact* c, Kind kind, const Begun* began);
    bool _stepping = false;
    std::vector<BodyRecord*> _swept; // records swept in the step being made
    // Touching pairs of a sensor body's trigger and a dynamic body's collider as of the last step, and this
    // step's news about them. Raw pointers are safe: a collider leaving the world ends its pairs at once.
    struct SensorPair {
        Collider2D* sensor;
        Collider2D* other;
    };
    std::vector<SensorPair> _sensorPairs, _sensorPairsNext;
    std::vector<SensorPair> _sensorEnters, _sensorStays;
    std::vector<uint32_t> _sensorPairTable; // open addressing over _sensorPairs, by the pair's addresses
    std::vector<uint8_t> _sensorPairSeen;
    std::unique_ptr<SensorBroadPhase> _sensorGrid;
    // The sensor bodies' fixtures with their boxes, for queries: a handful a frame, so a scan of a flat array
    // rebuilt when a sensor body moved beats a grid rebuilt as often.
    struct SensorBox {
        b2AABB box;
        b2Fixture* fixture;
    };
    std::vector<SensorBox> _sensorBoxes;
    bool _sensorQueryDirty = true;
    void RebuildSensorBoxes();
    std::vector<BodyRecord*> _joining;
    std::vector<BodyRecord*> _recheck;
    std::vector<Begun> _begun;
    std::vector<const b2Contact*> _begunTable; // open addressing over _begun, rebuilt per step
    int _begunShift = 64;
    int _edgesWalked = 0;
    int _heldOutCount = 0;
    int _eventCount = 0;
    std::vector<Exit> _exits;
    std::vector<Exit> _exitsDelivering;
    std::vector<StepExit> _stepExits;
    std::vector<StepExit> _stepExitsDelivering;
    std::vector<Event> _events;
    std::vector<b2Contact*> _touched;          // solid contacts Box2D updated touching this step
    std::vector<b2Contact*> _heldOut;          // those of them between layers held out of each other's walls
    std::vector<b2Contact*> _touchingTriggers; // Box2D's touching trigger contacts, in no set order
    std::unordered_map<const b2Contact*, size_t> _touchingTriggerIndex;
    bool _delivering = false;
    bool _frozen = false;     // every remaining event's points are read
    size_t _deliverIndex = 0; // the event being delivered
};

template <typename F>
void PhysicsWorld2DImpl::EachSensorFixture(const b2AABB& box, F&& fn)
{
    if (sensorRecords.empty())
        return;
    if (_sensorQueryDirty)
        RebuildSensorBoxes();
    for (const SensorBox& s : _sensorBoxes)
        if (b2TestOverlap(s.box, box))
            fn(s.fixture);
}

} // namespace engine
