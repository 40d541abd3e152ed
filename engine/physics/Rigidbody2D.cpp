/*
 * Keeps a body's settings in the component and mirrors them into a Box2D body while one exists.
 * Setters store the value first and then pass it on, so a body outside a world loses nothing;
 * velocity, position and rotation are read from the live body when there is one, otherwise from
 * the stored value or the node. Enabling joins the current world or queues for one, and disabling,
 * destroying or deleting undoes whichever of the two happened.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/physics/PhysicsWorld2DImpl.h"
#include "engine/scene/GameObject.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() { Leave(); }

void Rigidbody2D::OnEnable()
{
    if (PhysicsWorld2D* world = PhysicsWorld2D::Current()) {
        world->impl().EnsureBody(*this);
        world->impl().SetBodyEnabled(*this, true);
    } else {
        WaitForWorld(*this);
    }
}

void Rigidbody2D::OnDisable()
{
    StopWaiting(*this);
    // Without a body there is nothing to switch off in a world; ending the wait was enough.
    if (!_body)
        return;
    if (!gameObject().activeInHierarchy()) {
        // An inactive object (a pooled body, one being destroyed) leaves the world and the physics records
        // altogether, so that steps never walk it; its settings and velocity come back with it.
        _world->impl().RemoveBody(*this);
        return;
    }
    _world->impl().SetBodyEnabled(*this, false);
}

void Rigidbody2D::OnDestroy() { Leave(); }

// Reached from both OnDestroy and the destructor, so it has to cope with a body that is waiting,
// one in a world and one in neither.
void Rigidbody2D::Leave()
{
    StopWaiting(*this);
    if (_world)
        _world->impl().RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type)
{
    // Setting the current type again must not end the body's contacts.
    if (type == _type)
        return;
    _type = type;
    if (_world)
        _world->impl().ApplyBodyType(*this);
}

Vec2 Rigidbody2D::velocity() const { return _body ? FromB2(_body->GetLinearVelocity()) : _velocity; }

void Rigidbody2D::SetVelocity(Vec2 v)
{
    _velocity = v;
    if (_body)
        _body->SetLinearVelocity(ToB2(v));
}

// Box2D works in radians and this class in degrees: 180 here is about 3.14 in the body.
float Rigidbody2D::angularVelocity() const { return _body ? _body->GetAngularVelocity() * kRad2Deg : _angularVelocity; }

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    _angularVelocity = degreesPerSecond;
    if (_body)
        _body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetDrag(float linearDrag)
{
    _drag = linearDrag;
    if (_body)
        _body->SetLinearDamping(linearDrag);
}

void Rigidbody2D::SetAngularDrag(float value)
{
    _angularDrag = value;
    if (_body)
        _body->SetAngularDamping(value);
}

void Rigidbody2D::SetGravityScale(float value)
{
    _gravityScale = value;
    if (_body)
        _body->SetGravityScale(value);
}

void Rigidbody2D::SetMass(float value)
{
    _mass = value;
    if (_record)
        _world->impl().UpdateMass(*_record);
}

void Rigidbody2D::SetFreezeRotation(bool value)
{
    _freezeRotation = value;
    if (_body) {
        _body->SetFixedRotation(value);
        // SetFixedRotation makes Box2D recompute the mass data from the fixtures, so UpdateMass
        // has to come after it.
        _world->impl().UpdateMass(*_record);
    }
}

Vec2 Rigidbody2D::position() const { return _body ? FromB2(_body->GetPosition()) : ToPlane(transform().position()); }

void Rigidbody2D::SetPosition(Vec2 p)
{
    Transform& t = transform();
    // The plane's y is the world's z and the node keeps its height: p = (3, 5) on a node at height
    // 2 gives (3, 2, 5).
    t.SetPosition({p.x, t.position().y, p.y});
    if (_body) {
        _world->impl().FreezeContacts();
        _body->SetTransform(ToB2(p), _body->GetAngle());
        _world->impl().SensorPosesChanged();
        // Taken after the node was moved, so that the next sync does not mistake this change for a
        // new node move.
        _record->stamp = t.changeStamp();
        _record->syncedPosition = ToB2(p);
    }
}

float Rigidbody2D::rotation() const
{
    return (_body ? _body->GetAngle() : PlaneAngle(transform().rotation())) * kRad2Deg;
}

void Rigidbody2D::SetRotation(float degrees)
{
    Transform& t = transform();
    float radians = degrees * kDeg2Rad;
    t.SetRotation(RotationFromPlaneAngle(radians));
    if (_body) {
        _world->impl().FreezeContacts();
        _body->SetTransform(_body->GetPosition(), radians);
        _world->impl().SensorPosesChanged();
        _record->stamp = t.changeStamp();
        _record->syncedAngle = radians;
    }
}

void Rigidbody2D::MovePosition(Vec2 p)
{
    if (!_body) {
        SetPosition(p);
        return;
    }
    _moveTarget = p;
    // Queued once however often it is called: targets (1, 0) and then (2, 0) before a step leave
    // one entry, aimed at (2, 0).
    if (!_movePending) {
        _movePending = true;
        _world->impl().pendingMoves.push_back(this);
    }
}

bool Rigidbody2D::IsAwake() const { return _body && _body->IsAwake(); }

} // namespace engine
