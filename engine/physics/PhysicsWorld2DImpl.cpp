#include "engine/physics/PhysicsWorld2DImpl.h"

#include <algorithm>
#include <bit>
#include <chrono>

#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {
namespace {

constexpr float kFriction = 0.4f;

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

/// Fibonacci hashing: the product's high bits, since contacts sit on block boundaries and low bits repeat.
size_t BegunSlot(const b2Contact* c, int shift)
{
    return shift >= 64 ? 0 : static_cast<size_t>((reinterpret_cast<uintptr_t>(c) * 0x9E3779B97F4A7C15ull) >> shift);
}

bool Walked(const b2Body* b) { return b->GetType() != b2_staticBody && b->IsAwake() && b->IsEnabled(); }

/// Calls fn for every live component of go while go stays active; handlers may add components or destroy go.
template <typename F>
void SendTo(GameObject& go, F&& fn)
{
    for (size_t i = 0; i < go.components().size(); ++i) {
        if (!go.activeInHierarchy())
            return;
        Component* comp = go.components()[i].get();
        if (comp->IsAlive())
            fn(*comp);
    }
}

bool CanReceive(const Collider2D& c) { return c.isActiveAndEnabled() && c.InWorld(); }

} // namespace

PhysicsWorld2DImpl::PhysicsWorld2DImpl(PhysicsWorld2D& o) : owner(o)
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
        def.enabled = rb->isActiveAndEnabled();
    }
    auto* rec = new BodyRecord;
    rec->body = world.CreateBody(&def);
    rec->rigidbody = rb;
    rec->node = &node;
    rec->stamp = t.changeStamp();
    rec->syncedPosition = def.position;
    rec->syncedAngle = def.angle;
    rec->index = records.size();
    records.push_back(rec);
    return rec;
}

void PhysicsWorld2DImpl::DeleteRecord(BodyRecord* rec)
{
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
    BodyRecord* rec = NewRecord(rb.gameObject(), &rb,
                                rb._type == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_dynamicBody);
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
    std::erase(pendingMoves, &rb);
    std::vector<Collider2D*> colliders = rec->colliders;
    for (Collider2D* c : colliders)
        RemoveCollider(*c);
    rb._velocity = FromB2(rec->body->GetLinearVelocity());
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

void PhysicsWorld2DImpl::ApplyBodyType(Rigidbody2D& rb)
{
    if (!rb._body)
        return;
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
    def.friction = kFriction;
    def.restitution = 0;
    def.isSensor = c._isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    // The filter carries the layer in groupIndex, which our ShouldCollide reads in place of Box2D's 16 category
    // bits; so deciding a new pair never has to fetch the colliders.
    c._filterLayer = c.gameObject().layer;
    def.filter.groupIndex = static_cast<int16>(c._filterLayer);
    c._fixture = rec.body->CreateFixture(&def);
    c._builtScale = {scale.x, 0, scale.y};
    c._builtLocalPos = {local.x, 0, local.y};
    c._builtLocalAngle = localAngle;
    c._seenStamp = t.changeStamp();
}

void PhysicsWorld2DImpl::DestroyFixture(Collider2D& c)
{
    if (!c._fixture)
        return;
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
    if (_stepping)
        _begun.push_back({contact, contact->GetFixtureA()->GetBody()->GetLinearVelocity(),
                          contact->GetFixtureB()->GetBody()->GetLinearVelocity()});
}

void PhysicsWorld2DImpl::EndContact(b2Contact* contact)
{
    Collider2D* a = PhysicsWorld2D::ColliderOf(contact->GetFixtureA());
    Collider2D* b = PhysicsWorld2D::ColliderOf(contact->GetFixtureB());
    if (!a || !b)
        return;
    // Refs, not pointers: the exit may wait for the next step, and either side may be freed before then.
    _exits.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b),
                      contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()});
}

void PhysicsWorld2DImpl::Sync()
{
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
            if (pos != body->GetPosition() || angle != body->GetAngle())
                body->SetTransform(pos, angle);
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
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    const auto t0 = Clock::now();
    Sync();
    for (Rigidbody2D* rb : pendingMoves) {
        rb->_velocityBeforeMove = FromB2(rb->_body->GetLinearVelocity());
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
    _stepping = true;
    world.Step(dt, velocityIterations, positionIterations);
    _stepping = false;
    const auto t2 = Clock::now();
    ++steps;
    for (Rigidbody2D* rb : pendingMoves) {
        rb->_body->SetLinearVelocity(ToB2(rb->_velocityBeforeMove));
        rb->_movePending = false;
    }
    pendingMoves.clear();
    WriteBack();
    const auto t3 = Clock::now();
    Gather();
    const auto t4 = Clock::now();
    Deliver();
    const auto t5 = Clock::now();
    profile = {ms(t0, t1), ms(t1, t2), ms(t2, t3), ms(t3, t4), ms(t4, t5), _edgesWalked, _eventCount};
    RoutineScheduler::Current().NotifyPhysicsStep();
}

void PhysicsWorld2DImpl::WriteBack()
{
    for (BodyRecord* rec : records) {
        b2Body* body = rec->body;
        if (!rec->rigidbody || !body->IsAwake() || !body->IsEnabled())
            continue;
        const b2Vec2& pos = body->GetPosition();
        float angle = body->GetAngle();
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

void FillEvent(b2Contact* c, b2Vec2& normal, b2Vec2* points, float* separations, uint8_t& count)
{
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    count = static_cast<uint8_t>(c->GetManifold()->pointCount);
    normal = wm.normal;
    for (int i = 0; i < count; ++i) {
        points[i] = wm.points[i];
        separations[i] = wm.separations[i];
    }
}

} // namespace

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
    auto push = [&](b2Contact* c, Kind kind, const Begun* began) {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        Event e;
        e.a = PhysicsWorld2D::ColliderOf(fa);
        e.b = PhysicsWorld2D::ColliderOf(fb);
        if (!e.a || !e.b)
            return;
        e.kind = kind;
        e.trigger = fa->IsSensor() || fb->IsSensor();
        e.pointCount = 0;
        if (!e.trigger) {
            FillEvent(c, e.normal, e.points, e.separations, e.pointCount);
            e.velocityA = began ? began->velocityA : fa->GetBody()->GetLinearVelocity();
            e.velocityB = began ? began->velocityB : fb->GetBody()->GetLinearVelocity();
        }
        _events.push_back(e);
    };
    for (const Begun& began : _begun)
        if (began.contact->IsTouching())
            push(began.contact, Kind::Enter, &began);
    _begun.clear();

    // Stays: each moving, awake body walks its own contact edges. A contact between two such bodies is taken
    // from its fixture A's side only.
    for (BodyRecord* rec : records) {
        b2Body* body = rec->body;
        if (!rec->rigidbody || !Walked(body))
            continue;
        for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
            ++_edgesWalked;
            // The other body reports a contact it shares with this one when its address is lower; decided before
            // the contact itself is read, which saves a cache miss on half the edges.
            if (edge->other < body && Walked(edge->other))
                continue;
            b2Contact* c = edge->contact;
            if (!c->IsTouching())
                continue;
            if (BeganThisStep(c))
                continue;
            push(c, Kind::Stay, nullptr);
        }
    }
}

void PhysicsWorld2DImpl::Deliver()
{
    // Exits first: they are the oldest news (some were recorded by handlers after the previous step).
    _exitsDelivering.clear();
    std::swap(_exitsDelivering, _exits);
    for (const Exit& x : _exitsDelivering) {
        Collider2D* a = x.a.Get();
        Collider2D* b = x.b.Get();
        if (!a || !b)
            continue;
        for (int side = 0; side < 2; ++side) {
            Collider2D& self = side == 0 ? *a : *b;
            Collider2D& other = side == 0 ? *b : *a;
            if (!self.isActiveAndEnabled() || !self.InWorld() || !other.IsAlive())
                continue;
            Collision2D col;
            if (!x.trigger) {
                col.collider = &other;
                col.rigidbody = other.attachedRigidbody();
                col.otherCollider = &self;
                col.otherRigidbody = self.attachedRigidbody();
                col.gameObject = &other.gameObject();
            }
            auto send = [&](Component& comp) {
                if (x.trigger)
                    comp.OnTriggerExit2D(other);
                else
                    comp.OnCollisionExit2D(col);
            };
            SendTo(self.gameObject(), send);
            if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
                SendTo(rb->gameObject(), send);
        }
    }
    _exitsDelivering.clear();

    for (size_t i = 0; i < _events.size(); ++i) {
        const Event& e = _events[i];
        for (int side = 0; side < 2; ++side) {
            Collider2D& self = side == 0 ? *e.a : *e.b;
            Collider2D& other = side == 0 ? *e.b : *e.a;
            // An earlier handler may have destroyed or switched off either side.
            if (!CanReceive(self) || !CanReceive(other))
                continue;
            Collision2D col;
            if (!e.trigger) {
                col.collider = &other;
                col.rigidbody = other.attachedRigidbody();
                col.otherCollider = &self;
                col.otherRigidbody = self.attachedRigidbody();
                col.gameObject = &other.gameObject();
                b2Vec2 rel = side == 0 ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
                col.relativeVelocity = FromB2(rel);
                // Box2D's normal points from A to B; the receiver wants it pointing at itself.
                Vec2 n = side == 0 ? -FromB2(e.normal) : FromB2(e.normal);
                col.contactCount = e.pointCount;
                for (int k = 0; k < e.pointCount; ++k)
                    col.points[static_cast<size_t>(k)] = {FromB2(e.points[k]), n, e.separations[k]};
            }
            const bool enter = e.kind == Kind::Enter;
            auto send = [&](Component& comp) {
                if (e.trigger) {
                    if (enter)
                        comp.OnTriggerEnter2D(other);
                    else
                        comp.OnTriggerStay2D(other);
                } else if (enter) {
                    comp.OnCollisionEnter2D(col);
                } else {
                    comp.OnCollisionStay2D(col);
                }
            };
            SendTo(self.gameObject(), send);
            if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
                SendTo(rb->gameObject(), send);
        }
    }
    _eventCount = static_cast<int>(_events.size());
    _events.clear();
}

} // namespace engine
