/*
 * Ties a collider component to its place in the 2D world. Enabling joins the current world, or
 * queues the collider until a world's constructor empties the waiting list; disabling and
 * destroying both go through Leave. The setters store their value first and then call Rebuild,
 * which does nothing while the collider has no world, as during construction.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld2DImpl.h"
#include "engine/scene/GameObject.h"

namespace engine {

Collider2D::~Collider2D() { Leave(); }

void Collider2D::OnEnable()
{
    if (PhysicsWorld2D* world = PhysicsWorld2D::Current())
        world->impl().AddCollider(*this);
    else
        WaitForWorld(*this);
}

void Collider2D::OnDisable() { Leave(); }
void Collider2D::OnDestroy() { Leave(); }

void Collider2D::Leave()
{
    // Covers a collider still in the queue, where a later world would otherwise find a dangling
    // pointer.
    StopWaiting(*this);
    if (_world)
        _world->impl().RemoveCollider(*this);
}

void Collider2D::Rebuild()
{
    if (_world)
        _world->impl().RebuildCollider(*this);
}

void Collider2D::SetIsTrigger(bool value)
{
    if (value == _isTrigger)
        return;
    _isTrigger = value;
    Rebuild();
}

void Collider2D::SetFriction(float value)
{
    // Clamped before the compare, so setting -1 on a collider already at 0 does not rebuild it.
    value = std::max(value, 0.0f);
    if (value == _friction)
        return;
    _friction = value;
    Rebuild();
}

void Collider2D::SetOffset(Vec2 value)
{
    if (value == _offset)
        return;
    _offset = value;
    Rebuild();
}

int Collider2D::layer() const { return gameObject().layer; }

Vec2 Collider2D::WorldCenter() const
{
    if (_fixture) {
        // The shape's centre is in body space, so the body's transform maps it, not the node's.
        const b2Shape* shape = _fixture->GetShape();
        b2Vec2 local = shape->GetType() == b2Shape::e_circle ? static_cast<const b2CircleShape*>(shape)->m_p
                                                             : static_cast<const b2PolygonShape*>(shape)->m_centroid;
        return FromB2(_fixture->GetBody()->GetWorldPoint(local));
    }
    return ToPlane(transform().TransformPoint({_offset.x, 0, _offset.y}));
}

bool Collider2D::OverlapPoint(Vec2 point) const { return _fixture && _fixture->TestPoint(ToB2(point)); }

} // namespace engine
