#pragma once
// Base of the 2D colliders. A collider belongs to the nearest Rigidbody2D on its object or an ancestor; without
// one it is a static body of its own. Its layer is its GameObject's `layer`, read again before every step, so
// changing the field refilters the collider. Disabling the component (or deactivating its object) removes the
// collider from the world: it then makes no contacts, receives nothing and is never returned by queries.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Fixture;

namespace engine {

class PhysicsWorld2D;
class PhysicsWorld2DImpl;
class Rigidbody2D;
struct BodyRecord;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger() const { return _isTrigger; }
    /// Switching rebuilds the collider: current contacts end (exit events), new ones begin on the next step.
    void SetIsTrigger(bool value);
    Vec2 offset() const { return _offset; }
    /// Coulomb friction of the surface; a contact takes the geometric mean of its two sides, so a surface of 0
    /// lets whatever touches it slide freely. Changing it rebuilds the collider.
    float friction() const { return _friction; }
    void SetFriction(float value);
    void SetOffset(Vec2 value);
    int layer() const;

    /// The body this collider is part of; null for a static collider or one outside a world.
    Rigidbody2D* attachedRigidbody() const { return _rigidbody; }
    /// True while the collider is part of a world (enabled, active, and a world exists).
    bool InWorld() const { return _fixture != nullptr; }
    /// World plane position of the collider's centre (its node's position plus the rotated, scaled offset).
    Vec2 WorldCenter() const;
    /// Whether a world plane point lies inside the collider (false when not in a world).
    bool OverlapPoint(Vec2 point) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    enum class Shape { Circle, Box };
    struct ShapeDesc {
        Shape shape = Shape::Circle;
        float radius = 0.5f;
        Vec2 size{1, 1};
    };
    virtual ShapeDesc Describe() const = 0;
    /// Rebuilds the fixture after a change of shape; a no-op outside a world.
    void Rebuild();

private:
    friend class PhysicsWorld2D;
    friend class PhysicsWorld2DImpl;
    void Leave();

    Vec2 _offset;
    bool _isTrigger = false;
    float _friction = 0.4f;

    PhysicsWorld2D* _world = nullptr;
    BodyRecord* _record = nullptr;
    Rigidbody2D* _rigidbody = nullptr; // _record's, kept here as contacts ask for it on every event
    b2Fixture* _fixture = nullptr;
    int _filterLayer = -1; // the layer the fixture's filter was made for
    Vec3 _builtScale;      // node scale and local pose the shape was made for
    Vec3 _builtLocalPos;
    float _builtLocalAngle = 0;
    uint32_t _seenStamp = 0;       // node change stamp when the pose above was checked
    size_t _childIndex = SIZE_MAX; // index in the world's list of colliders off their body's node
};

} // namespace engine
