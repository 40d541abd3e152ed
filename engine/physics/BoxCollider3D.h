#pragma once
// A box in the 3D world for the few 3D ray casts (ground picks, line of sight): centre and size in the node's
// local space, so it turns and scales with the node. Only enabled boxes on active objects are hit.

#include <cstddef>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class BoxCollider3D : public Component {
public:
    explicit BoxCollider3D(Vec3 boxSize = Vec3::One(), Vec3 boxCenter = {}) : center(boxCenter), size(boxSize) {}
    ~BoxCollider3D() override;

    Vec3 center;
    Vec3 size;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics3D;
    size_t _index = SIZE_MAX; // in Physics3D's list while enabled
};

} // namespace engine
