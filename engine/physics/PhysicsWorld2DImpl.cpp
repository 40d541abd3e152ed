// PhysicsWorld2DImpl's bodies and fixtures: the world's lifetime, one BodyRecord per Box2D body, and the
// components joining, leaving and changing it. The step is in PhysicsWorld2DStep.cpp, the sensor bodies in
// PhysicsWorld2DSensors.cpp, contacts in PhysicsWorld2DContacts.cpp.
#include "engine/physics/PhysicsWorld2DImpl.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

Vec2 PlaneScale(const Transform& t)
{
    Vec3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.z)};
}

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
        SwapRemove(_joining, *rec, &BodyRecord::joinIndex);
    }
    if (rec->sensor) {
        SwapRemove(sensorRecords, *rec, &BodyRecord::sensorIndex);
    }
    world.DestroyBody(rec->body);
    SwapRemove(records, *rec, &BodyRecord::index);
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
            SwapRemove(_joining, *rec, &BodyRecord::joinIndex);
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
        SwapRemove(childColliders, c, &Collider2D::_childIndex);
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

} // namespace engine
