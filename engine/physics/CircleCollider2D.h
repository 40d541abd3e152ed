#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

/// A circle in the plane. The radius is scaled by the larger of the node's x and z world scale.
class CircleCollider2D : public Collider2D {
public:
    explicit CircleCollider2D(float radius = 0.5f, Vec2 offset = {}) : _radius(radius) { SetOffset(offset); }

    float radius() const { return _radius; }
    /// Takes effect at once; the collider is rebuilt (contacts restart).
    void SetRadius(float value);

protected:
    ShapeDesc Describe() const override { return {Shape::Circle, _radius, {}}; }

private:
    float _radius;
};

} // namespace engine
