#pragma once
// Ray casts against every enabled BoxCollider3D. A list walk: the game casts a handful of rays, not thousands.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class BoxCollider3D;
class GameObject;

struct RaycastHit3D {
    BoxCollider3D* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vec3 point;
    Vec3 normal; // unit, on the face the ray enters (minus the direction when it starts inside)
    float distance = 0;

    explicit operator bool() const { return collider != nullptr; }
};

class Physics3D {
public:
    /// The nearest box the ray meets within maxDistance of origin, on a layer of layerMask; false when none.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit3D& hit,
                        uint32_t layerMask = LayerMask::kAll);
    static RaycastHit3D Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask = LayerMask::kAll);
    /// Every box the ray meets, nearest first.
    static std::vector<RaycastHit3D> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                uint32_t layerMask = LayerMask::kAll);
    /// As above into hits (cleared first, its capacity kept): for callers that cast every frame.
    static void RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                           std::vector<RaycastHit3D>& hits);
    static size_t ColliderCount();

private:
    friend class BoxCollider3D;
    static void Add(BoxCollider3D& box);
    static void Remove(BoxCollider3D& box);
};

} // namespace engine
