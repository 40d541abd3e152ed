/*
 * Plays bursts through a pool of emitters that live on child objects; Play picks one with Acquire,
 * gives it the current settings and emits.
 */
#include "engine/render/ParticleBurst.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

ParticleEmitter* ParticleBurst::Acquire()
{
    // Destroyed emitters go first, as the code below dereferences each entry.
    std::erase_if(_emitters, [](const Ref<ParticleEmitter>& e) { return !e; });
    for (auto& e : _emitters)
        if (!e->playing())
            return e.Get();
    // Slots are taken over in turn. The empty test avoids a modulo by zero and lets a limit of 0
    // still create one emitter.
    if (static_cast<int>(_emitters.size()) >= maxEmitters && !_emitters.empty()) {
        ParticleEmitter* oldest = _emitters[_next % _emitters.size()].Get();
        _next = (_next + 1) % _emitters.size();
        oldest->Clear();
        return oldest;
    }
    GameObject& go = gameObject().scene().CreateGameObject(gameObject().name + " emitter", &transform());
    auto& emitter = go.AddComponent<ParticleEmitter>();
    _emitters.emplace_back(&emitter);
    return &emitter;
}

void ParticleBurst::Play(Vec3 position, Color color)
{
    ParticleEmitter* e = Acquire();
    e->settings = settings;
    e->Emit(position, color);
}

} // namespace engine
