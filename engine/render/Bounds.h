#pragma once
// Axis-aligned box given by centre and half-size, in whatever space its owner says.

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vec3 center;
    Vec3 extents; // half-size, never negative

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    bool Contains(Vec3 p) const
    {
        Vec3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
    }
    void Encapsulate(Vec3 p)
    {
        Vec3 lo = min(), hi = max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = FromMinMax(lo, hi);
    }
    /// The box that holds this one after transforming it by m (rotation makes it grow, never shrink).
    Bounds Transformed(const Mat4& m) const
    {
        Vec3 c = m.MultiplyPoint(center);
        Vec3 e{std::fabs(m(0, 0)) * extents.x + std::fabs(m(0, 1)) * extents.y + std::fabs(m(0, 2)) * extents.z,
               std::fabs(m(1, 0)) * extents.x + std::fabs(m(1, 1)) * extents.y + std::fabs(m(1, 2)) * extents.z,
               std::fabs(m(2, 0)) * extents.x + std::fabs(m(2, 1)) * extents.y + std::fabs(m(2, 2)) * extents.z};
        return {c, e};
    }
};

} // namespace engine
