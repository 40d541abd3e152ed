#pragma once
// A pool of particle emitters for one kind of effect (join puffs, coin sparkles...). Play() reuses an idle
// emitter and grows the pool only when every emitter is still busy.

#include <vector>

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class ParticleBurst : public Component {
public:
    ParticleSettings settings;
    int maxEmitters = 64; // past this, the emitter that started longest ago is restarted

    /// Starts a burst at a world position in the given colour.
    void Play(Vec3 position, Color color);
    void Play(Vec3 position) { Play(position, settings.startColor); }
    int emitterCount() const { return static_cast<int>(_emitters.size()); }

private:
    ParticleEmitter* Acquire();
    std::vector<Ref<ParticleEmitter>> _emitters;
    size_t _next = 0;
};

} // namespace engine
