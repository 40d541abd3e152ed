#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

/// A rectangle in the plane, turned with its node. Size (width along x, depth along z) is scaled by the node's
/// world scale.
class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(Vec2 size = {1, 1}, Vec2 offset = {}) : _size(size) { SetOffset(offset); }

    Vec2 size() const { return _size; }
    void SetSize(Vec2 value);

protected:
    ShapeDesc Describe() const override { return {Shape::Box, 0, _size}; }

private:
    Vec2 _size;
};

} // namespace engine
