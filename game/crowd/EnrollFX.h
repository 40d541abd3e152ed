#pragma once
// The burst of particles shown when a body changes team. Lives in one of the two effect pools (EnrollFXPool)
// and goes back to the general pool's node two seconds after each burst.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleEmitter;
}

namespace game {

class EnrollFX : public engine::Component {
public:
    static constexpr float kLifetime = 2; // seconds from a burst until the effect is back in its pool

    std::vector<engine::Ref<engine::ParticleEmitter>> particleSystems;

    /// Colours every particle system, moves the effect to position and plays it.
    void SpawnFX(engine::Color color, engine::Vec3 position);
    /// Back under the general pool's node, inactive (so that the pool hands it out again).
    void ReturnToPool();
};

} // namespace game
