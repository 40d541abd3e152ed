#include "engine/physics/PhysicsWorld2DImpl.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>

#include "engine/physics/SensorBroadPhase.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {
namespace {

bool SameAngle(float a, float b)
{
    float d = std::remainder(a - b, 2.0f * b2_pi);
    return std::fabs(d) < 1e-5f;
}

Vec2 PlaneScale(const Transform& t)
{
    Vec3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.z)};
}

/// Fibonacci hashing: the product's high bits, since contacts and bodies sit on block boundaries and low bits
/// repeat.
size_t BegunSlot(const void* c, int shift)
{
    return shift >= 64 ? 0 : static_cast<size_t>((reinterpret_cast<uintptr_t>(c) * 0x9E3779B97F4A7C15ull) >> shift);
}

/// Whether two fixtures' shapes overlap, as Box2D decides it for a sensor contact (b2TestOverlap), with the
/// common case of two circles done directly.
bool ShapesOverlap(const b2Fixture& a, const b2Transform& xa, const b2Fixture& b, const b2Transform& xb)
{
    const b2Shape* sa = a.GetShape();
    const b2Shape* sb = b.GetShape();
    if (sa->GetType() == b2Shape::e_circle && sb->GetType() == b2Shape::e_circle) {
        const b2Vec2 ca = b2Mul(xa, static_cast<const b2CircleShape*>(sa)->m_p);
        const b2Vec2 cb = b2Mul(xb, static_cast<const b2CircleShape*>(sb)->m_p);
        const float reach = sa->m_radius + sb->m_radius;
        const float d2 = b2DistanceSquared(ca, cb);
        if (d2 <= reach * reach)
            return true;
        return std::sqrt(d2) - reach < 10.0f * b2_epsilon; // b2TestOverlap's tolerance
    }
    return b2TestOverlap(sa, 0, sb, 0, xa, xb);
}

/// Hash of a pair of addresses, for finding last step's pairs.
size_t PairSlot(const void* a, const void* b, int shift)
{
    const uint64_t h = (reinterpret_cast<uintptr_t>(a) * 0x9E3779B97F4A7C15ull) ^
                       (reinterpret_cast<uintptr_t>(b) * 0xC2B2AE3D27D4EB4Full);
    return shift >= 64 ? 0 : static_cast<size_t>((h * 0x9E3779B97F4A7C15ull) >> shift);
}

constexpr float kSensorCell = 4.0f; // grid cell, world units: a few members' boxes

} // namespace

PhysicsWorld2DImpl::PhysicsWorld2DImpl(PhysicsWorld2D& o) : owner(o), _sensorGrid(std::make_unique<SensorBroadPhase>())
{
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetContinuousPhysics(false);
    world.SetAllowSleeping(true);
}

PhysicsWorld2DImpl::~PhysicsWorld2DImpl()
{
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
    // The b2World frees bodies and fixtures in one go; the components forget them and wait for the next world.
    for (BodyRecord* rec : records) {
        for (Collider2D* c : rec->colliders) {
            c->_world = nullptr;
            c->_record = nullptr;
            c->_rigidbody = nullptr;
            c->_fixture = nullptr;
            c->_childIndex = SIZE_MAX;
            if (c->isActiveAndEnabled())
                WaitForWorld(*c);
        }
        if (Rigidbody2D* rb = rec->rigidbody) {
            rb->_velocity = FromB2(rec->body->GetLinearVelocity());
            rb->_world = nullptr;
            rb->_record = nullptr;
            rb->_body = nullptr;
            rb->_movePending = false;
            if (rb->isActiveAndEnabled())
                WaitForWorld(*rb);
        }
        delete rec;
    }
    records.clear();
}

BodyRecord* PhysicsWorld2DImpl::NewRecord(GameObject& node, Rigidbody2D* rb, b2BodyType type)
{
    const Transform& t = node.transform();
    Vec3 p = t.position();
    b2BodyDef def;
    def.type = type;
    def.position.Set(p.x, p.z);
    def.angle = PlaneAngle(t.rotation());
    def.bullet = false;
    if (rb) {
        def.linearVelocity = ToB2(rb->_velocity);
        def.angularVelocity = rb->_angularVelocity * kDeg2Rad;
        def.linearDamping = rb->_drag;
        def.angularDamping = rb->_angularDrag;
        def.gravityScale = rb->_gravityScale;
        def.fixedRotation = rb->_freezeRotation;
    }
    def.enabled = false; // until Join
    auto* rec = new BodyRecord;
    rec->body = world.CreateBody(&def);
    rec->rigidbody = rb;
    rec->node = &node;
    rec->stamp = t.changeStamp();
    rec->syncedPosition = def.position;
    rec->syncedAngle = def.angle;
    rec->index = records.size();
    records.push_back(rec);
    if (!rb || rb->isActiveAndEnabled()) {
        rec->joining = true;
        rec->joinIndex = _joining.size();
        _joining.push_back(rec);
    }
    return rec;
}

void PhysicsWorld2DImpl::Join()
{
    for (BodyRecord* rec : _joining) {
        rec->joining = false;
        rec->joinIndex = SIZE_MAX;
        if (WantsSensor(*rec))
            SetSensor(*rec, true); // never in the broad-phase at all
        else
            rec->body->SetEnabled(true);
    }
    _joining.clear();
}

void PhysicsWorld2DImpl::DeleteRecord(BodyRecord* rec)
{
    if (rec->recheck)
        std::erase(_recheck, rec);
    if (rec->joining) {
        BodyRecord* last = _joining.back();
        _joining[rec->joinIndex] = last;
        last->joinIndex = rec->joinIndex;
        _joining.pop_back();
    }
    if (rec->sensor) {
        BodyRecord* last = sensorRecords.back();
        sensorRecords[rec->sensorIndex] = last;
        last->sensorIndex = rec->sensorIndex;
        sensorRecords.pop_back();
    }
    world.DestroyBody(rec->body);
    BodyRecord* last = records.back();
    records[rec->index] = last;
    last->index = rec->index;
    records.pop_back();
    delete rec;
}

BodyRecord* PhysicsWorld2DImpl::EnsureBody(Rigidbody2D& rb)
{
    if (rb._record)
        return rb._record;
    StopWaiting(rb);
    BodyRecord* rec =
        NewRecord(rb.gameObject(), &rb, rb._type == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_dynamicBody);
    rb._world = &owner;
    rb._record = rec;
    rb._body = rec->body;
    UpdateMass(*rec);
    RebindSubtree(rb.gameObject());
    return rec;
}

void PhysicsWorld2DImpl::RebindSubtree(GameObject& root)
{
    std::vector<Collider2D*> colliders;
    root.GetComponentsInChildren(colliders, true);
    for (Collider2D* c : colliders) {
        if (c->_world != &owner || !c->_record)
            continue;
        if (c->_record->rigidbody != c->gameObject().GetComponentInParent<Rigidbody2D>()) {
            RemoveCollider(*c);
            AddCollider(*c);
        }
    }
}

void PhysicsWorld2DImpl::RemoveBody(Rigidbody2D& rb)
{
    BodyRecord* rec = rb._record;
    if (!rec)
        return;
    FreezeContacts();
    std::erase(pendingMoves, &rb);
    std::vector<Collider2D*> colliders = rec->colliders;
    for (Collider2D* c : colliders)
        RemoveCollider(*c);
    rb._velocity = FromB2(rec->body->GetLinearVelocity());
    rb._angularVelocity = rec->body->GetAngularVelocity() * kRad2Deg;
    rb._world = nullptr;
    rb._record = nullptr;
    rb._body = nullptr;
    rb._movePending = false;
    DeleteRecord(rec);
    // Colliders that stay fall back to another body up the tree, or become static.
    for (Collider2D* c : colliders)
        if (c->isActiveAndEnabled())
            AddCollider(*c);
}

void PhysicsWorld2DImpl::SetBodyEnabled(Rigidbody2D& rb, bool enabled)
{
    BodyRecord* rec = rb._record;
    if (!rec)
        return;
    FreezeContacts();
    Recheck(*rec);
    if (rec->joining) {
        if (!enabled) { // switched off before it joined: it waits for the next enable
            BodyRecord* last = _joining.back();
            _joining[rec->joinIndex] = last;
            last->joinIndex = rec->joinIndex;
            _joining.pop_back();
            rec->joining = false;
        }
    } else if (!enabled && rec->sensor)
        SetSensor(*rec, false); // a switched-off body is nobody's sensor; the next step may make it one again
    else if (!rec->sensor)
        rec->body->SetEnabled(enabled); // off: ends its contacts; the colliders stay attached for a later enable
}

void PhysicsWorld2DImpl::ApplyBodyType(Rigidbody2D& rb)
{
    if (!rb._body)
        return;
    FreezeContacts();
    Recheck(*rb._record);
    rb._body->SetType(rb._type == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_dynamicBody);
    UpdateMass(*rb._record);
}

void PhysicsWorld2DImpl::UpdateMass(BodyRecord& rec)
{
    if (!rec.rigidbody || rec.body->GetType() != b2_dynamicBody)
        return;
    rec.body->ResetMassData();
    b2MassData md;
    rec.body->GetMassData(&md);
    float mass = rec.rigidbody->_mass > 0 ? rec.rigidbody->_mass : 1.0f;
    if (md.mass > 0) {
        // I is about the centre of mass here; scale it with the mass so the body keeps its shape's spread.
        float iCenter = md.I - md.mass * b2Dot(md.center, md.center);
        md.I = iCenter * (mass / md.mass) + mass * b2Dot(md.center, md.center);
    }
    md.mass = mass;
    rec.body->SetMassData(&md);
}

void PhysicsWorld2DImpl::AddCollider(Collider2D& c)
{
    StopWaiting(c);
    if (c._record)
        return;
    BodyRecord* rec = nullptr;
    if (Rigidbody2D* rb = c.gameObject().GetComponentInParent<Rigidbody2D>()) {
        rec = EnsureBody(*rb);
        if (c._record)
            return; // EnsureBody's rebind already placed it
    } else {
        auto it = staticRecords.find(&c.gameObject());
        if (it != staticRecords.end()) {
            rec = it->second;
        } else {
            rec = NewRecord(c.gameObject(), nullptr, b2_staticBody);
            staticRecords.emplace(&c.gameObject(), rec);
        }
    }
    c._world = &owner;
    c._record = rec;
    c._rigidbody = rec->rigidbody;
    rec->colliders.push_back(&c);
    if (&c.gameObject() != rec->node) {
        c._childIndex = childColliders.size();
        childColliders.push_back(&c);
    }
    CreateFixture(c, *rec);
    UpdateMass(*rec);
}

void PhysicsWorld2DImpl::RemoveCollider(Collider2D& c)
{
    BodyRecord* rec = c._record;
    if (!rec)
        return;
    DestroyFixture(c);
    std::erase(rec->colliders, &c);
    if (c._childIndex != SIZE_MAX) {
        Collider2D* last = childColliders.back();
        childColliders[c._childIndex] = last;
        last->_childIndex = c._childIndex;
        childColliders.pop_back();
        c._childIndex = SIZE_MAX;
    }
    c._world = nullptr;
    c._record = nullptr;
    c._rigidbody = nullptr;
    if (!rec->rigidbody) {
        if (rec->colliders.empty()) {
            staticRecords.erase(rec->node);
            DeleteRecord(rec);
        }
    } else {
        UpdateMass(*rec);
    }
}

void PhysicsWorld2DImpl::RebuildCollider(Collider2D& c)
{
    if (!c._record)
        return;
    DestroyFixture(c);
    CreateFixture(c, *c._record);
    UpdateMass(*c._record);
}

void PhysicsWorld2DImpl::CreateFixture(Collider2D& c, BodyRecord& rec)
{
    const Transform& t = c.transform();
    Vec2 scale = PlaneScale(t);
    Collider2D::ShapeDesc desc = c.Describe();

    // Pose of the collider's node in its body's frame (identity for a collider on the body's own node).
    b2Vec2 local(0, 0);
    float localAngle = 0;
    if (&c.gameObject() != rec.node) {
        Vec3 p = t.position();
        local = b2MulT(rec.body->GetTransform().q, b2Vec2(p.x, p.z) - rec.body->GetPosition());
        localAngle = PlaneAngle(t.rotation()) - rec.body->GetAngle();
    }
    b2Rot rot(localAngle);
    b2Vec2 center = local + b2Mul(rot, b2Vec2(c._offset.x * scale.x, c._offset.y * scale.y));

    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef def;
    if (desc.shape == Collider2D::Shape::Circle) {
        circle.m_p = center;
        circle.m_radius = std::max(std::fabs(desc.radius) * std::max(scale.x, scale.y), 1e-4f);
        def.shape = &circle;
    } else {
        float hx = std::max(std::fabs(desc.size.x) * scale.x * 0.5f, b2_linearSlop);
        float hy = std::max(std::fabs(desc.size.y) * scale.y * 0.5f, b2_linearSlop);
        box.SetAsBox(hx, hy, center, localAngle);
        def.shape = &box;
    }
    def.density = 1;
    def.friction = c._friction;
    def.restitution = 0;
    def.isSensor = c._isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    // The filter carries the layer in groupIndex, which our ShouldCollide reads in place of Box2D's 16 category
    // bits; so deciding a new pair never has to fetch the colliders.
    c._filterLayer = c.gameObject().layer;
    def.filter.groupIndex = static_cast<int16>(c._filterLayer);
    c._fixture = rec.body->CreateFixture(&def);
    Recheck(rec);
    if (rec.sensor)
        _sensorQueryDirty = true;
    c._builtScale = {scale.x, 0, scale.y};
    c._builtLocalPos = {local.x, 0, local.y};
    c._builtLocalAngle = localAngle;
    c._seenStamp = t.changeStamp();
}

void PhysicsWorld2DImpl::DestroyFixture(Collider2D& c)
{
    if (!c._fixture)
        return;
    FreezeContacts();
    EndSensorPairs(c);
    Recheck(*c._record);
    if (c._record->sensor)
        _sensorQueryDirty = true;
    // Touching contacts of the fixture end here: EndContact records them as exits for the next delivery.
    c._record->body->DestroyFixture(c._fixture);
    c._fixture = nullptr;
}

bool PhysicsWorld2DImpl::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    return matrix.Collides(a->GetFilterData().groupIndex, b->GetFilterData().groupIndex);
}

void PhysicsWorld2DImpl::BeginContact(b2Contact* contact)
{
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) {
        _touchingTriggerIndex.emplace(contact, _touchingTriggers.size());
        _touchingTriggers.push_back(contact);
    }
    if (_stepping)
        _begun.push_back({contact, contact->GetFixtureA()->GetBody()->GetLinearVelocity(),
                          contact->GetFixtureB()->GetBody()->GetLinearVelocity()});
}

void PhysicsWorld2DImpl::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/)
{
    // Box2D's contact update calls this for every touching solid contact with an awake body: the step's
    // stays (and enters, told apart later), found without walking any body's contact list.
    if (_stepping)
        _touched.push_back(contact);
}

void PhysicsWorld2DImpl::EndContact(b2Contact* contact)
{
    if (auto it = _touchingTriggerIndex.find(contact); it != _touchingTriggerIndex.end()) {
        const size_t i = it->second;
        _touchingTriggerIndex.erase(it);
        if (i + 1 != _touchingTriggers.size()) {
            _touchingTriggers[i] = _touchingTriggers.back();
            _touchingTriggerIndex[_touchingTriggers[i]] = i;
        }
        _touchingTriggers.pop_back();
    }
    Collider2D* a = PhysicsWorld2D::ColliderOf(contact->GetFixtureA());
    Collider2D* b = PhysicsWorld2D::ColliderOf(contact->GetFixtureB());
    if (!a || !b)
        return;
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    // An exit found by the step is delivered before this Simulate returns, while both colliders still exist
    // (destroying them waits for the end of the frame). Others wait for the next step, and either side may be
    // freed before then: those keep Refs.
    if (_stepping)
        _stepExits.push_back({a, b, trigger});
    else
        _exits.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), trigger});
}

namespace {

/// Whether one step can carry a body from where it is by delta and turn, with room for its own velocity:
/// anything further is a jump.
bool WithinReach(b2Vec2 delta, float turn)
{
    constexpr float kReach = 0.9f * b2_maxTranslation, kTurn = 0.9f * b2_maxRotation;
    return delta.LengthSquared() <= kReach * kReach && std::fabs(turn) <= kTurn;
}

} // namespace

bool PhysicsWorld2DImpl::StartSweep(BodyRecord& rec, b2Vec2 target, float angle, float dt)
{
    b2Body* body = rec.body;
    const b2Vec2 delta = target - body->GetPosition();
    const float turn = std::remainder(angle - body->GetAngle(), 2.0f * b2_pi);
    if (!WithinReach(delta, turn))
        return false;
    rec.swept = true;
    rec.ownVelocity = body->GetLinearVelocity();
    rec.ownAngularVelocity = body->GetAngularVelocity();
    rec.sweepEndsAtNode = rec.ownVelocity == b2Vec2(0, 0) && rec.ownAngularVelocity == 0;
    rec.sweepTarget = target;
    rec.sweepAngle = body->GetAngle() + turn;
    const float inv = 1.0f / dt;
    // On top of its own velocity: as if it had been teleported and then stepped.
    body->SetLinearVelocity(rec.ownVelocity + inv * delta);
    if (turn != 0)
        body->SetAngularVelocity(rec.ownAngularVelocity + inv * turn);
    _swept.push_back(&rec);
    return true;
}

void PhysicsWorld2DImpl::EndSweeps()
{
    for (BodyRecord* rec : _swept) {
        rec->body->SetLinearVelocity(rec->ownVelocity);
        rec->body->SetAngularVelocity(rec->ownAngularVelocity);
    }
}

bool PhysicsWorld2DImpl::WantsSensor(const BodyRecord& rec) const
{
    if (!sensorBodies || !rec.rigidbody || rec.rigidbody->_type != RigidbodyType2D::Kinematic ||
        !rec.rigidbody->isActiveAndEnabled())
        return false;
    for (const Collider2D* c : rec.colliders)
        if (!c->_isTrigger)
            return false;
    return true;
}

void PhysicsWorld2DImpl::SetSensor(BodyRecord& rec, bool sensor)
{
    if (rec.sensor == sensor)
        return;
    FreezeContacts();
    _sensorQueryDirty = true;
    if (sensor) {
        rec.sensor = true;
        rec.sensorIndex = sensorRecords.size();
        sensorRecords.push_back(&rec);
        rec.sensorTargeted = rec.sensorMoved = false;
        rec.sleepTime = 0;
        rec.body->SetEnabled(false); // ends its Box2D contacts: exits at the next delivery
        rec.body->SetAwake(true);
        return;
    }
    for (Collider2D* c : rec.colliders)
        EndSensorPairs(*c);
    BodyRecord* last = sensorRecords.back();
    sensorRecords[rec.sensorIndex] = last;
    last->sensorIndex = rec.sensorIndex;
    sensorRecords.pop_back();
    rec.sensor = false;
    rec.sensorIndex = SIZE_MAX;
    rec.body->SetEnabled(rec.rigidbody && rec.rigidbody->isActiveAndEnabled());
}

void PhysicsWorld2DImpl::Sync(float sweepDt)
{
    FreezeContacts();
    Join();
    // Types, triggers and switches change between steps; a body becomes a sensor body or stops being one
    // here, before anything of this step is found.
    for (size_t i = 0; i < _recheck.size(); ++i) { // SetSensor may add records to recheck
        BodyRecord* rec = _recheck[i];
        rec->recheck = false;
        const bool sensor = WantsSensor(*rec);
        if (sensor != rec->sensor)
            SetSensor(*rec, sensor);
    }
    _recheck.clear();
    if (!sensorRecords.empty())
        _sensorQueryDirty = true; // node moves: cheaper to rebuild than to track
    for (BodyRecord* rec : records) {
        const Transform& t = rec->node->transform();
        uint32_t stamp = t.changeStamp();
        if (stamp != rec->stamp) {
            rec->stamp = stamp;
            Vec3 p = t.position();
            b2Vec2 pos(p.x, p.z);
            float angle = PlaneAngle(t.rotation());
            b2Body* body = rec->body;
            if (SameAngle(angle, body->GetAngle()))
                angle = body->GetAngle();
            const float turn = std::remainder(angle - body->GetAngle(), 2.0f * b2_pi);
            if (rec->sensor && sweepDt > 0 && WithinReach(pos - body->GetPosition(), turn)) {
                // Moved during the step, as a swept body is: its contacts are found where it stands now.
                rec->sensorTargeted = true;
                rec->sensorTarget = pos;
                rec->sensorTargetAngle = body->GetAngle() + turn;
                angle = rec->sensorTargetAngle;
                rec->sleepTime = 0;
                body->SetAwake(true);
            } else if (pos != body->GetPosition() || angle != body->GetAngle()) {
                const bool sweep = sweepDt > 0 && body->GetType() == b2_kinematicBody && body->IsEnabled() &&
                                   StartSweep(*rec, pos, angle, sweepDt);
                if (sweep)
                    angle = rec->sweepAngle;
                else
                    body->SetTransform(pos, angle);
            }
            rec->syncedPosition = pos;
            rec->syncedAngle = angle;
            for (Collider2D* c : rec->colliders) {
                if (c->_childIndex != SIZE_MAX)
                    continue;
                Vec2 s = PlaneScale(c->transform());
                if (s.x != c->_builtScale.x || s.y != c->_builtScale.z)
                    RebuildCollider(*c);
            }
        }
        for (Collider2D* c : rec->colliders) {
            if (c->_filterLayer != c->gameObject().layer) {
                c->_filterLayer = c->gameObject().layer;
                b2Filter filter = c->_fixture->GetFilterData();
                filter.groupIndex = static_cast<int16>(c->_filterLayer);
                c->_fixture->SetFilterData(filter); // refilters its contacts
            }
        }
    }
    // Colliders on child nodes: rebuild when they moved relative to their body or were rescaled.
    for (size_t i = 0; i < childColliders.size(); ++i) {
        Collider2D* c = childColliders[i];
        const Transform& t = c->transform();
        if (t.changeStamp() == c->_seenStamp)
            continue;
        c->_seenStamp = t.changeStamp();
        b2Body* body = c->_record->body;
        Vec3 p = t.position();
        b2Vec2 local = b2MulT(body->GetTransform().q, b2Vec2(p.x, p.z) - body->GetPosition());
        float localAngle = PlaneAngle(t.rotation()) - body->GetAngle();
        Vec2 s = PlaneScale(t);
        bool moved = b2DistanceSquared(local, b2Vec2(c->_builtLocalPos.x, c->_builtLocalPos.z)) > 1e-10f ||
                     !SameAngle(localAngle, c->_builtLocalAngle);
        if (moved || s.x != c->_builtScale.x || s.y != c->_builtScale.z)
            RebuildCollider(*c);
    }
}

void PhysicsWorld2DImpl::Simulate(float dt)
{
    if (!(dt > 0))
        return;
    FreezeContacts();
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    const auto t0 = Clock::now();
    Sync(dt);
    for (Rigidbody2D* rb : pendingMoves) {
        BodyRecord& rec = *rb->_record;
        if (rec.sensor) {
            rec.sensorMoved = true; // away from its node: written back
            rec.sleepTime = 0;
            rb->_body->SetAwake(true);
            const b2Vec2 target = ToB2(rb->_moveTarget);
            if (WithinReach(target - rb->_body->GetPosition(), 0)) {
                rec.sensorTargeted = true;
                rec.sensorTarget = target;
                rec.sensorTargetAngle = rb->_body->GetAngle();
            } else {
                rec.sensorTargeted = false; // a jump, made before the step
                rb->_body->SetTransform(target, rb->_body->GetAngle());
            }
            continue;
        }
        // A move replaces a sweep toward the node: from where the body is to where it was asked to go.
        rb->_velocityBeforeMove = FromB2(rec.swept ? rec.ownVelocity : rb->_body->GetLinearVelocity());
        rec.sweepEndsAtNode = false;
        b2Vec2 delta = ToB2(rb->_moveTarget) - rb->_body->GetPosition();
        if (delta.LengthSquared() > 0.9f * b2_maxTranslation * 0.9f * b2_maxTranslation) {
            // Box2D moves a body at most b2_maxTranslation per step; a longer move is a jump, not a sweep.
            rb->_body->SetTransform(ToB2(rb->_moveTarget), rb->_body->GetAngle());
            rb->_body->SetLinearVelocity(b2Vec2(0, 0));
        } else {
            rb->_body->SetLinearVelocity((1.0f / dt) * delta);
        }
        rb->_body->SetAwake(true);
    }
    const auto t1 = Clock::now();
    FindSensorContacts(); // where the step starts from, as Box2D's contact update does
    const auto t1b = Clock::now();
    _stepping = true;
    world.Step(dt, velocityIterations, positionIterations);
    _stepping = false;
    const auto t2 = Clock::now();
    ++steps;
    MoveSensorBodies(dt);
    EndSweeps();
    for (Rigidbody2D* rb : pendingMoves) {
        if (!rb->_record->sensor)
            rb->_body->SetLinearVelocity(ToB2(rb->_velocityBeforeMove));
        rb->_movePending = false;
    }
    pendingMoves.clear();
    WriteBack();
    for (BodyRecord* rec : _swept)
        rec->swept = false;
    _swept.clear();
    const auto t3 = Clock::now();
    Gather();
    const auto t4 = Clock::now();
    Deliver();
    const auto t5 = Clock::now();
    profile = {.sync = ms(t0, t1),
               .step = ms(t1b, t2),
               .writeBack = ms(t2, t3),
               .gather = ms(t3, t4),
               .deliver = ms(t4, t5),
               .sensors = ms(t1, t1b),
               .edgesWalked = _edgesWalked,
               .events = _eventCount,
               .sensorPairs = static_cast<int>(_sensorPairs.size())};
    RoutineScheduler::Current().NotifyPhysicsStep();
}

// The triggers of sensor bodies against the colliders of enabled dynamic bodies, with the poses the step starts
// from: what Box2D's contact update at the start of its step would find for the same bodies. News for this
// step's delivery: pairs that begin (enters), go on (stays, kept if a body is awake after the step) and end
// (exits, delivered with the step's own).
void PhysicsWorld2DImpl::FindSensorContacts()
{
    _sensorEnters.clear();
    _sensorStays.clear();
    if (sensorRecords.empty() && _sensorPairs.empty())
        return;
    SensorBroadPhase& grid = *_sensorGrid;
    grid.Clear();
    if (!sensorRecords.empty())
        for (BodyRecord* rec : records) {
            const b2Body* body = rec->body;
            if (rec->sensor || !rec->rigidbody || body->GetType() != b2_dynamicBody || !body->IsEnabled())
                continue;
            for (Collider2D* c : rec->colliders)
                if (c->_fixture)
                    grid.Add({c, c->_fixture, c->_fixture->GetAABB(0), c->_filterLayer}); // as of its last move
        }
    grid.Build(kSensorCell);

    // Last step's pairs, by their two addresses.
    const size_t previous = _sensorPairs.size();
    _sensorPairSeen.assign(previous, 0);
    _sensorPairTable.assign(std::bit_ceil(previous * 2 + 2), UINT32_MAX);
    const int shift = 64 - std::countr_zero(_sensorPairTable.size());
    const size_t mask = _sensorPairTable.size() - 1;
    for (uint32_t k = 0; k < previous; ++k) {
        size_t i = PairSlot(_sensorPairs[k].sensor, _sensorPairs[k].other, shift);
        while (_sensorPairTable[i] != UINT32_MAX)
            i = (i + 1) & mask;
        _sensorPairTable[i] = k;
    }
    auto find = [&](const Collider2D* a, const Collider2D* b) -> uint32_t {
        for (size_t i = PairSlot(a, b, shift);; i = (i + 1) & mask) {
            const uint32_t k = _sensorPairTable[i];
            if (k == UINT32_MAX || (_sensorPairs[k].sensor == a && _sensorPairs[k].other == b))
                return k;
        }
    };

    _sensorPairsNext.clear();
    for (BodyRecord* rec : sensorRecords) {
        const b2Body* body = rec->body;
        const b2Transform& xf = body->GetTransform();
        const bool awake = body->IsAwake();
        for (Collider2D* c : rec->colliders) {
            const b2Fixture* f = c->_fixture;
            if (!f)
                continue;
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, 0);
            grid.Query(box, [&](const SensorBroadPhase::Target& t) {
                if (!matrix.Collides(c->_filterLayer, t.layer))
                    return;
                const uint32_t known = find(c, t.collider);
                const b2Body* other = t.fixture->GetBody();
                // Box2D leaves a contact between two sleeping bodies as it was.
                const bool touching = awake || other->IsAwake()
                                          ? ShapesOverlap(*f, xf, *t.fixture, other->GetTransform())
                                          : known != UINT32_MAX;
                if (!touching)
                    return;
                const SensorPair pair{c, t.collider};
                _sensorPairsNext.push_back(pair);
                if (known == UINT32_MAX) {
                    _sensorEnters.push_back(pair);
                } else {
                    _sensorPairSeen[known] = 1;
                    _sensorStays.push_back(pair);
                }
            });
        }
    }
    for (size_t k = 0; k < previous; ++k)
        if (!_sensorPairSeen[k])
            _stepExits.push_back({_sensorPairs[k].sensor, _sensorPairs[k].other, true});
    std::swap(_sensorPairs, _sensorPairsNext);
}

// A sensor body's step: to the pose its node or a MovePosition asked for, then on by its own velocity (as far
// as Box2D would carry a body in one step), and asleep after b2_timeToSleep below Box2D's sleep tolerances.
void PhysicsWorld2DImpl::MoveSensorBodies(float dt)
{
    for (BodyRecord* rec : sensorRecords) {
        b2Body* body = rec->body;
        const b2Vec2 v = body->GetLinearVelocity();
        const float w = body->GetAngularVelocity();
        const bool targeted = rec->sensorTargeted;
        rec->sensorTargeted = false;
        b2Vec2 p = targeted ? rec->sensorTarget : body->GetPosition();
        float angle = targeted ? rec->sensorTargetAngle : body->GetAngle();
        const bool moving = v != b2Vec2(0, 0) || w != 0;
        if (moving) {
            b2Vec2 translation = dt * v;
            if (translation.LengthSquared() > b2_maxTranslation * b2_maxTranslation)
                translation *= b2_maxTranslation / translation.Length();
            p += translation;
            angle += std::clamp(dt * w, -b2_maxRotation, b2_maxRotation);
            rec->sensorMoved = true;
        }
        if (targeted || moving) {
            body->SetTransform(p, angle);
            _sensorQueryDirty = true;
        }
        if (!body->IsAwake())
            continue;
        const bool still = v.LengthSquared() <= b2_linearSleepTolerance * b2_linearSleepTolerance &&
                           w * w <= b2_angularSleepTolerance * b2_angularSleepTolerance;
        rec->sleepTime = targeted || !still ? 0 : rec->sleepTime + dt;
        if (rec->sleepTime >= b2_timeToSleep)
            body->SetAwake(false);
    }
}

void PhysicsWorld2DImpl::RebuildSensorBoxes()
{
    _sensorQueryDirty = false;
    _sensorBoxes.clear();
    for (const BodyRecord* rec : sensorRecords) {
        const b2Transform& xf = rec->body->GetTransform();
        for (const Collider2D* c : rec->colliders)
            if (b2Fixture* f = c->_fixture) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, xf, 0);
                _sensorBoxes.push_back({box, f});
            }
    }
}

void PhysicsWorld2DImpl::EndSensorPairs(const Collider2D& c)
{
    auto ends = [&c](const SensorPair& p) { return p.sensor == &c || p.other == &c; };
    for (const SensorPair& p : _sensorPairs)
        if (ends(p))
            _exits.push_back({Ref<Collider2D>(p.sensor), Ref<Collider2D>(p.other), true});
    std::erase_if(_sensorPairs, ends);
}

void PhysicsWorld2DImpl::WriteBack()
{
    for (BodyRecord* rec : records) {
        b2Body* body = rec->body;
        if (rec->sensor) {
            if (!rec->sensorMoved)
                continue; // where its node put it
            rec->sensorMoved = false;
        } else if (!rec->rigidbody || !body->IsAwake() || !body->IsEnabled()) {
            continue;
        }
        const b2Vec2& pos = body->GetPosition();
        float angle = body->GetAngle();
        if (rec->swept && rec->sweepEndsAtNode && b2DistanceSquared(pos, rec->sweepTarget) < 1e-8f &&
            std::fabs(angle - rec->sweepAngle) < 1e-5f) {
            // Swept to its node, give or take rounding: the node is already there and keeps its stamp.
            rec->syncedPosition = pos;
            rec->syncedAngle = angle;
            continue;
        }
        bool turned = angle != rec->syncedAngle;
        if (pos == rec->syncedPosition && !turned)
            continue;
        Transform& t = rec->node->transform();
        float height = t.parent() ? t.position().y : t.localPosition().y;
        if (turned)
            t.SetPositionAndRotation({pos.x, height, pos.y}, RotationFromPlaneAngle(angle));
        else
            t.SetPosition({pos.x, height, pos.y});
        rec->stamp = t.changeStamp();
        rec->syncedPosition = pos;
        rec->syncedAngle = angle;
    }
}

bool PhysicsWorld2DImpl::BeganThisStep(const b2Contact* c) const
{
    if (_begunTable.empty())
        return false;
    size_t mask = _begunTable.size() - 1;
    for (size_t i = BegunSlot(c, _begunShift);; i = (i + 1) & mask) {
        if (_begunTable[i] == c)
            return true;
        if (!_begunTable[i])
            return false;
    }
}

namespace {

inline void Prefetch(const void* p) { __builtin_prefetch(p); }

/// Whether a collider may hear a contact. A collider leaves its world whenever it is disabled or its object
/// deactivated, so being in one says both; a destroyed one stays in it until the end of the frame, but no
/// longer reads as alive (destroying an object marks its components too).
inline bool Receives(const Collider2D& c)
{
    const bool receives = c.InWorld() && c.IsAlive();
    assert(receives == (c.InWorld() && c.isActiveAndEnabled()));
    return receives;
}

/// Calls fn for every live component of go that handles contacts, while go stays active; handlers may add
/// components or destroy go.
template <typename F>
void SendTo(GameObject& go, F&& fn)
{
    const std::vector<Component*>& handlers = go.contactHandlers();
    for (size_t i = 0; i < handlers.size(); ++i) {
        if (!go.activeInHierarchy())
            return;
        Component* comp = handlers[i];
        if (comp->IsAlive())
            fn(*comp);
    }
}

} // namespace

void PhysicsWorld2DImpl::Resolve(Event& e)
{
    if (e.resolved)
        return;
    e.resolved = true;
    b2WorldManifold wm;
    e.contact->GetWorldManifold(&wm);
    e.normal = wm.normal;
    for (int i = 0; i < e.pointCount; ++i) {
        e.points[i] = wm.points[i];
        e.separations[i] = wm.separations[i];
    }
}

void PhysicsWorld2DImpl::ResolveRemaining()
{
    _frozen = true;
    for (size_t i = _deliverIndex; i < _events.size(); ++i)
        if (!_events[i].trigger)
            Resolve(_events[i]);
}

void Collision2D::ResolvePending() const
{
    auto& e = *static_cast<PhysicsWorld2DImpl::Event*>(const_cast<void*>(_pending));
    _pending = nullptr;
    PhysicsWorld2DImpl::Resolve(e);
    // Box2D's normal points from A to B; the receiver wants it pointing at itself.
    Vec2 n = _receiverIsA ? -FromB2(e.normal) : FromB2(e.normal);
    for (int k = 0; k < e.pointCount; ++k)
        _points[static_cast<size_t>(k)] = {FromB2(e.points[k]), n, e.separations[k]};
}

Collision2D::Collision2D(const Collision2D& other)
    : collider(other.collider), rigidbody(other.rigidbody), otherCollider(other.otherCollider),
      otherRigidbody(other.otherRigidbody), gameObject(other.gameObject), relativeVelocity(other.relativeVelocity),
      contactCount(other.contactCount), _receiverIsA(other._receiverIsA)
{
    other.Resolve(); // a copy may outlive the contact
    _points = other._points;
}

Collision2D& Collision2D::operator=(const Collision2D& other)
{
    if (this != &other) {
        other.Resolve();
        collider = other.collider;
        rigidbody = other.rigidbody;
        otherCollider = other.otherCollider;
        otherRigidbody = other.otherRigidbody;
        gameObject = other.gameObject;
        relativeVelocity = other.relativeVelocity;
        contactCount = other.contactCount;
        _points = other._points;
        _pending = nullptr;
        _receiverIsA = other._receiverIsA;
    }
    return *this;
}

void PhysicsWorld2DImpl::Gather()
{
    _events.clear();
    _edgesWalked = 0;
    _begunTable.clear();
    if (!_begun.empty()) {
        _begunTable.assign(std::bit_ceil(_begun.size() * 2), nullptr);
        _begunShift = 64 - std::countr_zero(_begunTable.size());
        size_t mask = _begunTable.size() - 1;
        for (const Begun& began : _begun) {
            const b2Contact* c = began.contact;
            size_t i = BegunSlot(c, _begunShift);
            while (_begunTable[i] && _begunTable[i] != c)
                i = (i + 1) & mask;
            _begunTable[i] = c;
        }
    }
    // Points and normals are left to the first handler that reads them (Collision2D::GetContact); the rest is
    // read here, before any handler can change the world.
    auto push = [&](b2Contact* c, Kind kind, const Begun* began) {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        Event& e = _events.emplace_back();
        e.a = PhysicsWorld2D::ColliderOf(fa);
        e.b = PhysicsWorld2D::ColliderOf(fb);
        if (!e.a || !e.b) {
            _events.pop_back();
            return;
        }
        e.contact = c;
        e.kind = kind;
        e.trigger = fa->IsSensor() || fb->IsSensor();
        e.resolved = e.trigger;
        e.pointCount = 0;
        if (!e.trigger) {
            e.pointCount = static_cast<uint8_t>(c->GetManifold()->pointCount);
            e.velocityA = began ? began->velocityA : fa->GetBody()->GetLinearVelocity();
            e.velocityB = began ? began->velocityB : fb->GetBody()->GetLinearVelocity();
        }
    };
    for (const Begun& began : _begun)
        if (began.contact->IsTouching())
            push(began.contact, Kind::Enter, &began);
    _begun.clear();
    auto pushTrigger = [&](const SensorPair& pair, Kind kind) {
        Event& e = _events.emplace_back();
        e.a = pair.sensor;
        e.b = pair.other;
        e.contact = nullptr;
        e.kind = kind;
        e.trigger = true;
        e.resolved = true;
        e.pointCount = 0;
    };
    for (const SensorPair& pair : _sensorEnters)
        pushTrigger(pair, Kind::Enter);
    _sensorEnters.clear();

    // Solid stays: what Box2D's contact update found touching, less what began in this step.
    constexpr size_t kAhead = 8;
    const size_t n = _touched.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const char* ahead = reinterpret_cast<const char*>(_touched[i + kAhead]);
            Prefetch(ahead + 96);  // the fixtures, in Box2D 2.4's b2Contact; a wrong guess only costs the hint
            Prefetch(ahead + 160); // the manifold's point count
        }
        if (i + kAhead / 2 < n) {
            const b2Contact* c = _touched[i + kAhead / 2];
            Prefetch(c->GetFixtureA());
            Prefetch(c->GetFixtureB());
        }
        b2Contact* c = _touched[i];
        if (BeganThisStep(c))
            continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        Collider2D* a = PhysicsWorld2D::ColliderOf(fa);
        Collider2D* b = PhysicsWorld2D::ColliderOf(fb);
        if (!a || !b)
            continue;
        Event& e = _events.emplace_back();
        e.a = a;
        e.b = b;
        e.contact = c;
        e.kind = Kind::Stay;
        e.trigger = false;
        e.resolved = false;
        e.pointCount = static_cast<uint8_t>(c->GetManifold()->pointCount);
        e.velocityA = fa->GetBody()->GetLinearVelocity(); // a static or sleeping body's is zero
        e.velocityB = fb->GetBody()->GetLinearVelocity();
    }
    _edgesWalked = static_cast<int>(n + _touchingTriggers.size());
    _touched.clear();
    // Box2D's own trigger contacts (those not of sensor bodies): the touching ones with an awake body.
    for (b2Contact* c : _touchingTriggers) {
        if (BeganThisStep(c) || !c->IsTouching())
            continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (!fa->GetBody()->IsAwake() && !fb->GetBody()->IsAwake())
            continue;
        Collider2D* a = PhysicsWorld2D::ColliderOf(fa);
        Collider2D* b = PhysicsWorld2D::ColliderOf(fb);
        if (!a || !b)
            continue;
        Event& e = _events.emplace_back();
        e.a = a;
        e.b = b;
        e.contact = c;
        e.kind = Kind::Stay;
        e.trigger = true;
        e.resolved = true;
        e.pointCount = 0;
    }
    // A stay needs an awake body, as Box2D's do: judged after the step, like theirs.
    for (const SensorPair& pair : _sensorStays)
        if (pair.sensor->_record->body->IsAwake() || pair.other->_record->body->IsAwake())
            pushTrigger(pair, Kind::Stay);
    _sensorStays.clear();
}

// Each event reads both colliders, their objects, their components and all their lifetime tokens, spread over
// the heap; fetching them a few events ahead, one hop per stage, lets those misses overlap.
void PhysicsWorld2DImpl::PrefetchReceivers(size_t i) const
{
    const size_t count = _events.size();
    auto each = [&](size_t ahead, auto&& fn) {
        if (i + ahead < count) {
            fn(*_events[i + ahead].a);
            fn(*_events[i + ahead].b);
        }
    };
    each(10, [](const Collider2D& c) { Prefetch(&c); });
    each(7, [](const Collider2D& c) {
        Prefetch(&c.gameObject());
        Prefetch(c.LifetimeToken().get());
    });
    each(5, [](const Collider2D& c) {
        const GameObject& go = c.gameObject();
        Prefetch(go.contactHandlers().data());
        Prefetch(go.LifetimeToken().get());
    });
    each(3, [](const Collider2D& c) {
        const auto& handlers = c.gameObject().contactHandlers();
        for (size_t k = 0; k < handlers.size() && k < 2; ++k)
            Prefetch(handlers[k]);
    });
    each(1, [](const Collider2D& c) {
        const auto& handlers = c.gameObject().contactHandlers();
        for (size_t k = 0; k < handlers.size() && k < 2; ++k)
            Prefetch(handlers[k]->LifetimeToken().get());
    });
}

void PhysicsWorld2DImpl::DeliverExit(Collider2D* a, Collider2D* b, bool trigger)
{
    if (!a || !b)
        return;
    for (int side = 0; side < 2; ++side) {
        Collider2D& self = side == 0 ? *a : *b;
        Collider2D& other = side == 0 ? *b : *a;
        if (!self.isActiveAndEnabled() || !self.InWorld() || !other.IsAlive())
            continue;
        Collision2D col;
        if (!trigger) {
            col.collider = &other;
            col.rigidbody = other.attachedRigidbody();
            col.otherCollider = &self;
            col.otherRigidbody = self.attachedRigidbody();
            col.gameObject = &other.gameObject();
        }
        auto send = [&](Component& comp) {
            if (trigger)
                comp.OnTriggerExit2D(other);
            else
                comp.OnCollisionExit2D(col);
        };
        Rigidbody2D* rb = self.attachedRigidbody();
        SendTo(self.gameObject(), send);
        if (rb && &rb->gameObject() != &self.gameObject())
            SendTo(rb->gameObject(), send);
    }
}

void PhysicsWorld2DImpl::Deliver()
{
    // Exits first: they are the oldest news (some were recorded by handlers after the previous step).
    _exitsDelivering.clear();
    std::swap(_exitsDelivering, _exits);
    _stepExitsDelivering.clear();
    std::swap(_stepExitsDelivering, _stepExits);
    for (const Exit& x : _exitsDelivering)
        DeliverExit(x.a.Get(), x.b.Get(), x.trigger);
    for (const StepExit& x : _stepExitsDelivering)
        DeliverExit(x.a->IsAlive() ? x.a : nullptr, x.b->IsAlive() ? x.b : nullptr, x.trigger);
    _exitsDelivering.clear();
    _stepExitsDelivering.clear();

    _delivering = true;
    _frozen = false;
    const size_t count = _events.size();
    for (_deliverIndex = 0; _deliverIndex < count; ++_deliverIndex) {
        PrefetchReceivers(_deliverIndex);
        Event& e = _events[_deliverIndex];
        for (int side = 0; side < 2; ++side) {
            Collider2D& self = side == 0 ? *e.a : *e.b;
            Collider2D& other = side == 0 ? *e.b : *e.a;
            // An earlier handler may have destroyed or switched off either side.
            if (!Receives(self) || !Receives(other))
                continue;
            Rigidbody2D* rb = self.attachedRigidbody();
            const bool enter = e.kind == Kind::Enter;
            if (e.trigger) {
                auto send = [&](Component& comp) {
                    if (enter)
                        comp.OnTriggerEnter2D(other);
                    else
                        comp.OnTriggerStay2D(other);
                };
                SendTo(self.gameObject(), send);
                if (rb && &rb->gameObject() != &self.gameObject())
                    SendTo(rb->gameObject(), send);
                continue;
            }
            Collision2D col;
            col.collider = &other;
            col.rigidbody = other.attachedRigidbody();
            col.otherCollider = &self;
            col.otherRigidbody = rb;
            col.gameObject = &other.gameObject();
            b2Vec2 rel = side == 0 ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
            col.relativeVelocity = FromB2(rel);
            col.contactCount = e.pointCount;
            col._pending = &e;
            col._receiverIsA = side == 0;
            auto send = [&](Component& comp) {
                if (enter)
                    comp.OnCollisionEnter2D(col);
                else
                    comp.OnCollisionStay2D(col);
            };
            SendTo(self.gameObject(), send);
            if (rb && &rb->gameObject() != &self.gameObject())
                SendTo(rb->gameObject(), send);
        }
    }
    _delivering = false;
    _eventCount = static_cast<int>(_events.size());
    _events.clear();
}

} // namespace engine
