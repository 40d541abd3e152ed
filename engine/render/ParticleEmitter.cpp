/*
 * Emit adds particles with random direction, speed and lifetime, and Update ages and moves them
 * until they expire.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

void ParticleEmitter::OnEnable() { RenderRegistry<ParticleEmitter>::Add(this, _registrySlot); }

// Clearing makes playing() false, so a burst does not resume on enabling.
void ParticleEmitter::OnDisable()
{
    RenderRegistry<ParticleEmitter>::Remove(this, _registrySlot);
    _particles.clear();
}

// A xorshift step; the state must never be 0, or it would stay there. The top 24 bits fit a float
// exactly, so the result stays below 1.
float ParticleEmitter::NextRandom()
{
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    return static_cast<float>(_rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::Emit(Vec3 position, Color color)
{
    const int n = std::max(0, settings.count);
    _particles.reserve(_particles.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Uniform direction on the sphere, then bent toward +y by upwardBias.
        float u = NextRandom() * 2 - 1, a = NextRandom() * 2 * kPi;
        float s = std::sqrt(std::max(0.0f, 1 - u * u));
        Vec3 dir{s * std::cos(a), u, s * std::sin(a)};
        // With a bias of 0.6, a y of -0.5 moves toward 1.0 and becomes 0.4.
        dir.y = math::Lerp(dir.y, std::fabs(dir.y) + 0.5f, math::Clamp01(settings.upwardBias));
        dir = dir.Normalized();
        float speed = settings.speed * (1 + settings.speedVariation * (NextRandom() * 2 - 1));
        Particle p;
        p.position = position;
        p.velocity = dir * speed;
        // The default 0.8 s gives 0.6 to 1 s; the floor keeps lifetimes positive.
        p.lifetime = std::max(0.01f, settings.lifetime * (0.75f + 0.5f * NextRandom()));
        p.color = color;
        _particles.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt)
{
    for (Particle& p : _particles) {
        p.age += dt;
        // Velocity changes before position, so gravity already acts within the same step.
        p.velocity.y += settings.gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleEmitter::Update() { Simulate(Time::DeltaTime()); }

} // namespace engine
