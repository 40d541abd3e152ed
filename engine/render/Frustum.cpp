/*
 * Turns a view-projection matrix into six inward-facing planes and rejects a sphere or box once it
 * lies wholly behind one of them. A volume near a corner can pass although it is outside, so true
 * means "maybe visible".
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::FromViewProjection(const Mat4& m)
{
    // Gribb-Hartmann: each plane is the last row of the matrix plus or minus one of the others.
    Frustum f;
    auto row = [&](int r) { return Vec3{m(r, 0), m(r, 1), m(r, 2)}; };
    const Vec3 r3 = row(3);
    const float w3 = m(3, 3);
    int i = 0;
    for (int r = 0; r < 3; ++r)
        for (float sign : {1.0f, -1.0f}) {
            Vec3 n = r3 + row(r) * sign;
            float d = w3 + m(r, 3) * sign;
            float len = n.Magnitude();
            // Unit normals make the plane distances comparable with a radius; a degenerate row is
            // kept unscaled rather than divided by almost zero.
            if (len > 1e-12f) {
                n = n / len;
                d /= len;
            }
            f._planes[i++] = {n, d};
        }
    return f;
}

bool Frustum::TestSphere(Vec3 c, float radius) const
{
    for (const Plane& p : _planes)
        if (Vec3::Dot(p.normal, c) + p.d < -radius)
            return false;
    return true;
}

bool Frustum::TestBounds(const Bounds& b) const
{
    for (const Plane& p : _planes) {
        // The box's reach along the normal: extents (1, 2, 3) and normal (0, 1, 0) give 2.
        float r = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                  std::fabs(p.normal.z) * b.extents.z;
        if (Vec3::Dot(p.normal, b.center) + p.d < -r)
            return false;
    }
    return true;
}

} // namespace engine
