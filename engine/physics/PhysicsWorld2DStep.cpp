// PhysicsWorld2DImpl's step: node moves handed to the bodies (teleports, or sweeps within a step's reach),
// Simulate's order of passes, and the bodies' poses written back to their nodes.
#include "engine/physics/PhysicsWorld2DImpl.h"

#include <chrono>

#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {
namespace {

bool SameAngle(float a, float b)
{
    float d = std::remainder(a - b, 2.0f * b2_pi);
    return std::fabs(d) < 1e-5f;
}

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
    HoldOutOfWalls();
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
               .sensorPairs = static_cast<int>(_sensorPairs.size()),
               .heldOut = _heldOutCount};
    RoutineScheduler::Current().NotifyPhysicsStep();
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

} // namespace engine
