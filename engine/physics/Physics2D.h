/*
 * Forwards static calls to whichever 2D world is current, so callers need not hold one. The world
 * is looked up again on every call, and without one the answer is an empty list or a default hit.
 * The collider pointers handed back are borrowed, not owned.
 */
#pragma once
// Queries on the running 2D world (PhysicsWorld2D::Current()); each answers "nothing" when no world exists.

#include <vector>

#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

class Physics2D {
public:
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask = LayerMask::kAll)
    {
        auto* w = PhysicsWorld2D::Current();
        return w ? w->OverlapCircleAll(center, radius, layerMask) : std::vector<Collider2D*>{};
    }
    // The size is the full width and depth, not half of it, and the angle is in degrees.
    static std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angle = 0,
                                                  uint32_t layerMask = LayerMask::kAll)
    {
        auto* w = PhysicsWorld2D::Current();
        return w ? w->OverlapBoxAll(center, size, angle, layerMask) : std::vector<Collider2D*>{};
    }
    static std::vector<RaycastHit2D> LinecastAll(Vec2 start, Vec2 end, uint32_t layerMask = LayerMask::kAll)
    {
        auto* w = PhysicsWorld2D::Current();
        return w ? w->LinecastAll(start, end, layerMask) : std::vector<RaycastHit2D>{};
    }
    // The direction need not be unit length; a zero direction or a distance that is not positive
    // gives an empty list.
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                uint32_t layerMask = LayerMask::kAll)
    {
        auto* w = PhysicsWorld2D::Current();
        return w ? w->RaycastAll(origin, direction, distance, layerMask) : std::vector<RaycastHit2D>{};
    }
    // Gives the nearest hit; a default hit can mean either that nothing was met or that there is
    // no world.
    static RaycastHit2D Linecast(Vec2 start, Vec2 end, uint32_t layerMask = LayerMask::kAll)
    {
        auto* w = PhysicsWorld2D::Current();
        return w ? w->Linecast(start, end, layerMask) : RaycastHit2D{};
    }
    static void SyncTransforms()
    {
        if (auto* w = PhysicsWorld2D::Current())
            w->SyncTransforms();
    }
};

} // namespace engine
