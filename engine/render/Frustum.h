#pragma once
// The six planes of a camera's view volume, for CPU culling.

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

class Frustum {
public:
    Frustum() = default;
    /// Planes of the volume that a GL view-projection matrix maps to the unit cube.
    static Frustum FromViewProjection(const Mat4& viewProjection);

    bool TestSphere(Vec3 center, float radius) const;
    bool TestBounds(const Bounds& b) const;

private:
    struct Plane {
        Vec3 normal; // points into the volume
        float d = 0;
    };
    Plane _planes[6];
};

} // namespace engine
