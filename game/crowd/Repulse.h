#pragma once
// A short-lived expanding circle: its collider grows from 0 to a radius of 4 over a quarter of a second,
// pushing bodies out of the way, then the object destroys itself.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CircleCollider2D;
}

namespace game {

class Repulse : public engine::Component {
public:
    static constexpr float kGrowthPerSecond = 16; // radius units per second
    static constexpr float kLifetime = 0.25f;     // seconds; the radius ends at 4

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::CircleCollider2D> _collider;
    float _startTime = 0;
};

} // namespace game
