// PhysicsWorld2DImpl's contacts: Box2D's listener and filter, the step's events gathered from what Box2D and the
// sensor bodies found, and their delivery to the components' handlers (Collision2D's points read on demand).
#include "engine/physics/PhysicsWorld2DImpl.h"

#include <bit>
#include <cassert>

#include "engine/scene/GameObject.h"

namespace engine {
namespace {

/// Fibonacci hashing: the product's high bits, since contacts and bodies sit on block boundaries and low bits
/// repeat.
size_t BegunSlot(const void* c, int shift)
{
    return shift >= 64 ? 0 : static_cast<size_t>((reinterpret_cast<uintptr_t>(c) * 0x9E3779B97F4A7C15ull) >> shift);
}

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

/// Calls fn for the contact handlers of a collider's object and, when its body rb sits on another object, of the
/// body's object too.
template <typename F>
void SendToReceivers(Collider2D& self, Rigidbody2D* rb, F&& fn)
{
    SendTo(self.gameObject(), fn);
    if (rb && &rb->gameObject() != &self.gameObject())
        SendTo(rb->gameObject(), fn);
}

} // namespace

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
    if (!_stepping)
        return;
    const int layerA = contact->GetFixtureA()->GetFilterData().groupIndex;
    const int layerB = contact->GetFixtureB()->GetFilterData().groupIndex;
    if (matrix.ReportsStays(layerA, layerB))
        _touched.push_back(contact); // an enter among them is told apart by Gather; a stay nobody reads is not kept
    if (matrix.HoldsOut(layerA, layerB))
        _heldOut.push_back(contact); // looked at once the step has moved its bodies (HoldOutOfWalls)
}

void PhysicsWorld2DImpl::HoldOutOfWalls()
{
    // Box2D destroys contacts only before it updates them, so every one kept here outlives the step. A contact
    // updated twice (once more for time of impact) is looked at twice; the second look finds the body out.
    _heldOutCount = 0;
    for (b2Contact* contact : _heldOut) {
        // A polygon's contact with a circle always has the polygon as its first fixture.
        b2Fixture* wall = contact->GetFixtureA();
        b2Fixture* mover = contact->GetFixtureB();
        if (wall->GetType() != b2Shape::e_polygon || mover->GetType() != b2Shape::e_circle)
            continue;
        b2Body* wallBody = wall->GetBody();
        b2Body* body = mover->GetBody();
        if (wallBody->GetType() != b2_staticBody || body->GetType() != b2_dynamicBody)
            continue;
        const auto* polygon = static_cast<const b2PolygonShape*>(wall->GetShape());
        const auto* circle = static_cast<const b2CircleShape*>(mover->GetShape());
        b2Manifold manifold;
        b2CollidePolygonAndCircle(&manifold, polygon, wallBody->GetTransform(), circle, body->GetTransform());
        if (manifold.pointCount == 0)
            continue;
        // With the centre inside, the manifold's face is the nearest one and its normal points out of it.
        const b2Transform& xf = wallBody->GetTransform();
        const b2Vec2 normal = b2Mul(xf.q, manifold.localNormal);
        const b2Vec2 centre = b2Mul(body->GetTransform(), circle->m_p);
        const float depth = -b2Dot(centre - b2Mul(xf, manifold.localPoint), normal);
        if (!(depth > 0))
            continue;
        body->SetTransform(body->GetPosition() + depth * normal, body->GetAngle());
        b2Vec2 v = body->GetLinearVelocity();
        if (const float inward = b2Dot(v, normal); inward < 0)
            body->SetLinearVelocity(v - inward * normal);
        ++_heldOutCount;
    }
    _heldOut.clear();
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

PhysicsWorld2DImpl::Event& PhysicsWorld2DImpl::AddEvent(Collider2D& a, Collider2D& b, b2Contact* contact, Kind kind,
                                                        bool trigger)
{
    Event& e = _events.emplace_back();
    e.a = &a;
    e.b = &b;
    e.contact = contact;
    e.kind = kind;
    e.trigger = trigger;
    e.resolved = trigger;
    e.pointCount = 0;
    return e;
}

// Points and normals are left to the first handler that reads them (Collision2D::GetContact); the rest is read
// here, before any handler can change the world.
void PhysicsWorld2DImpl::AddContactEvent(b2Contact* c, Kind kind, const Begun* began)
{
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    Collider2D* a = PhysicsWorld2D::ColliderOf(fa);
    Collider2D* b = PhysicsWorld2D::ColliderOf(fb);
    if (!a || !b)
        return;
    Event& e = AddEvent(*a, *b, c, kind, fa->IsSensor() || fb->IsSensor());
    if (!e.trigger) {
        e.pointCount = static_cast<uint8_t>(c->GetManifold()->pointCount);
        // A contact that began in this step has its velocities from before the solver; a static or sleeping
        // body's is zero.
        e.velocityA = began ? began->velocityA : fa->GetBody()->GetLinearVelocity();
        e.velocityB = began ? began->velocityB : fb->GetBody()->GetLinearVelocity();
    }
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
    for (const Begun& began : _begun)
        if (began.contact->IsTouching())
            AddContactEvent(began.contact, Kind::Enter, &began);
    _begun.clear();
    for (const SensorPair& pair : _sensorEnters)
        AddEvent(*pair.sensor, *pair.other, nullptr, Kind::Enter, true);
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
        if (!BeganThisStep(c))
            AddContactEvent(c, Kind::Stay, nullptr);
    }
    _edgesWalked = static_cast<int>(n + _touchingTriggers.size());
    _touched.clear();
    // Box2D's own trigger contacts (those not of sensor bodies): the touching ones with an awake body.
    for (b2Contact* c : _touchingTriggers) {
        if (BeganThisStep(c) || !c->IsTouching() ||
            !matrix.ReportsStays(c->GetFixtureA()->GetFilterData().groupIndex,
                                 c->GetFixtureB()->GetFilterData().groupIndex))
            continue;
        if (c->GetFixtureA()->GetBody()->IsAwake() || c->GetFixtureB()->GetBody()->IsAwake())
            AddContactEvent(c, Kind::Stay, nullptr);
    }
    // A stay needs an awake body, as Box2D's do: judged after the step, like theirs.
    for (const SensorPair& pair : _sensorStays)
        if ((pair.sensor->_record->body->IsAwake() || pair.other->_record->body->IsAwake()) &&
            matrix.ReportsStays(pair.sensor->_filterLayer, pair.other->_filterLayer))
            AddEvent(*pair.sensor, *pair.other, nullptr, Kind::Stay, true);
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
        SendToReceivers(self, self.attachedRigidbody(), send);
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
                SendToReceivers(self, rb, send);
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
            SendToReceivers(self, rb, send);
        }
    }
    _delivering = false;
    _eventCount = static_cast<int>(_events.size());
    _events.clear();
}

} // namespace engine
