#pragma once
// What a solid contact tells each of its two objects. Built after the world step; valid during the handler call
// only (keep Refs, not the pointers, if something must outlive it). A copy keeps everything, points included.

#include <array>
#include <span>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class PhysicsWorld2DImpl;

struct ContactPoint2D {
    Vec2 point;           // world plane position
    Vec2 normal;          // unit, points from the other collider toward the receiving one
    float separation = 0; // negative when overlapping
};

struct Collision2D {
    Collider2D* collider = nullptr;        // the other collider
    Rigidbody2D* rigidbody = nullptr;      // the other collider's body, null for a static one
    Collider2D* otherCollider = nullptr;   // the receiving collider
    Rigidbody2D* otherRigidbody = nullptr; // the receiving collider's body, null for a static one
    GameObject* gameObject = nullptr;      // the other collider's object
    Vec2 relativeVelocity;                 // other body's velocity minus the receiver's: before the solver
                                           // for an enter (the impact), at the step's end for a stay
    int contactCount = 0;

    Collision2D() = default;
    Collision2D(const Collision2D& other);
    Collision2D& operator=(const Collision2D& other);
    ~Collision2D() = default;

    std::span<const ContactPoint2D> contacts() const
    {
        Resolve();
        return {_points.data(), static_cast<size_t>(contactCount)};
    }
    const ContactPoint2D& GetContact(int i) const
    {
        Resolve();
        return _points[static_cast<size_t>(i < 0 ? 0 : (i > 1 ? 1 : i))];
    }

private:
    friend class PhysicsWorld2DImpl;
    // Most handlers never look at the points, so the world computes them on the first read; until then
    // _pending names the world's record of the contact.
    void Resolve() const
    {
        if (_pending)
            ResolvePending();
    }
    void ResolvePending() const;

    mutable std::array<ContactPoint2D, 2> _points{};
    mutable const void* _pending = nullptr;
    bool _receiverIsA = false; // whether the receiver is the contact's first body (its normal is flipped)
};

} // namespace engine
