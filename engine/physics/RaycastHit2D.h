#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider2D;

/// One collider crossed by a segment query. Reads false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;         // where the segment enters the collider (its start when it starts inside)
    Vec2 normal;        // surface normal there; minus the direction for a start inside
    float fraction = 0; // 0 at the segment's start, 1 at its end
    float distance = 0; // fraction × segment length

    explicit operator bool() const { return collider != nullptr; }
};

} // namespace engine
