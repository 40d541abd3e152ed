// PhysicsWorld2DImpl's sensor bodies (kinematic bodies of triggers only, kept out of Box2D): which bodies are
// ones, their contacts found on the sensor grid (SensorBroadPhase), their moves, and their boxes for queries.
#include "engine/physics/PhysicsWorld2DImpl.h"

#include <algorithm>
#include <bit>

#include "engine/scene/GameObject.h"

namespace engine {
namespace {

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
    SwapRemove(sensorRecords, rec, &BodyRecord::sensorIndex);
    rec.sensor = false;
    rec.sensorIndex = SIZE_MAX;
    rec.body->SetEnabled(rec.rigidbody && rec.rigidbody->isActiveAndEnabled());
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

} // namespace engine
