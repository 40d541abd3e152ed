#pragma once
// A moving 2D body: dynamic (pushed by contacts, moved by its velocity) or kinematic (moved only by its velocity
// or MovePosition; makes no contacts with static or other kinematic bodies). Colliders on its object and on
// descendants without a body of their own are part of it.
//
// Plane and angles: the body's position (x, y) is its node's world (x, z). Its rotation is in degrees,
// counter-clockwise as seen from above with x to the right and z up the screen; that is minus the node's turn
// about world y (a node turned +90° about y faces +x, its body rotation is -90°).
//
// Node moves and the body: before each step, a body whose node moved since the last sync is brought to it. A
// kinematic body is swept there by velocity during the step when one step can carry it (up to 1.8 units and
// 81 degrees), on top of its own velocity, which is back afterwards; anything else is teleported. Teleports
// cost Box2D a re-insertion of the body and a pair search each time, so move a walking kinematic body through
// its node (or MovePosition) and keep the jumps for spawns. After the step, every moving body writes its
// position (and its rotation when it turned) back to its node. SyncTransforms teleports. A kinematic body whose
// colliders are all triggers is a sensor body (PhysicsWorld2D.h): moved by the layer itself, the same way.
// While its object is inactive the body is out of the world altogether; settings made outside a world are kept
// and applied when it joins one.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;

namespace engine {

class PhysicsWorld2D;
class PhysicsWorld2DImpl;
struct BodyRecord;

enum class RigidbodyType2D { Dynamic, Kinematic };

class Rigidbody2D : public Component {
public:
    explicit Rigidbody2D(RigidbodyType2D type = RigidbodyType2D::Dynamic) : _type(type) {}
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return _type; }
    /// Switching ends the body's current contacts (exit events); contacts allowed for the new type begin on the
    /// next step.
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return _type == RigidbodyType2D::Kinematic; }
    void SetKinematic(bool kinematic)
    {
        SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    /// Degrees per second, counter-clockwise seen from above.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float drag() const { return _drag; }
    void SetDrag(float linearDrag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float value);
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float value);
    float mass() const { return _mass; }
    void SetMass(float value);
    bool freezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool value);

    Vec2 position() const;
    /// Teleports the body and its node.
    void SetPosition(Vec2 p);
    float rotation() const;
    void SetRotation(float degrees);
    /// Moves the body to p during the next step, sweeping through what lies between (a kinematic body pushes
    /// dynamic ones out of the way). Its velocity is back to what it was after that step. Box2D moves a body at
    /// most 2 units per step (b2_maxTranslation, so velocities above 60 units/s at 30 steps/s are clipped); a move
    /// of more than 1.8 units is made as a jump instead.
    void MovePosition(Vec2 p);

    bool IsAwake() const;
    bool InWorld() const { return _body != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld2D;
    friend class PhysicsWorld2DImpl;
    void Leave();

    RigidbodyType2D _type;
    Vec2 _velocity;             // kept here while outside a world
    float _angularVelocity = 0; // degrees per second
    float _drag = 0;
    float _angularDrag = 0.05f;
    float _gravityScale = 1;
    float _mass = 1;
    bool _freezeRotation = false;

    PhysicsWorld2D* _world = nullptr;
    BodyRecord* _record = nullptr;
    b2Body* _body = nullptr;
    bool _movePending = false;
    Vec2 _moveTarget;
    Vec2 _velocityBeforeMove;
};

} // namespace engine
