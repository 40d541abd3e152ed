#pragma once
// CPU particles: a burst of small cubes flung out from a point, falling under gravity and shrinking away.
// Drawn as one instanced batch per frame. Randomness here is visual only and comes from the emitter's own
// generator, so that effects never shift the gameplay random stream.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

struct ParticleSettings {
    int count = 16;              // particles per burst
    float speed = 4.0f;          // metres per second at launch
    float speedVariation = 0.5f; // launch speed is speed * (1 +- this)
    float lifetime = 0.8f;       // seconds
    float gravity = -9.8f;       // vertical acceleration, metres per second squared
    float size = 0.25f;          // edge of a particle cube at birth; shrinks to 0 at death
    float upwardBias = 0.6f;     // 0 flings in every direction, 1 only upward
    Color startColor = Color::White();
};

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    Color color;
};

class ParticleEmitter : public Component {
public:
    ParticleSettings settings;

    /// Emits one burst of settings.count particles at a world position.
    void Emit(Vec3 position, Color color);
    void Emit(Vec3 position) { Emit(position, settings.startColor); }
    /// Advances every particle and drops the dead ones (called from Update with the frame's time).
    void Simulate(float deltaTime);
    bool playing() const { return !_particles.empty(); }
    const std::vector<Particle>& particles() const { return _particles; }
    void Clear() { _particles.clear(); }

    static const std::vector<ParticleEmitter*>& All() { return RenderRegistry<ParticleEmitter>::All(); }

protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderRegistry<ParticleEmitter>;
    float NextRandom(); // 0..1
    int _registrySlot = -1;
    std::vector<Particle> _particles;
    uint32_t _rng = 0x9e3779b9u;
};

} // namespace engine
