/*
 * Builds two object pools from one factory, hands out effects from either and runs the timers that
 * bring them back. Awake must have run before GetNext can return anything. Both pools create their
 * copies under this object's node, so they differ in which copies they hold, not in where these
 * are created.
 */
#include "game/crowd/EnrollFXPool.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/crowd/EnrollFX.h"

namespace game {

engine::GameObject& EnrollFXPool::CreateEffect(engine::Scene& scene, engine::Transform* parent)
{
    engine::GameObject& root = scene.CreateGameObject("EnrollFX", parent);
    auto& fx = root.AddComponent<EnrollFX>();
    // A quick upward puff and a wider ring of sparks, both in the team's colour.
    engine::ParticleSettings puff;
    puff.count = 10;
    puff.speed = 3.5f;
    puff.lifetime = 0.6f;
    puff.size = 0.3f;
    puff.upwardBias = 0.8f;
    engine::ParticleSettings sparks;
    sparks.count = 14;
    sparks.speed = 5.5f;
    sparks.lifetime = 0.45f;
    sparks.size = 0.15f;
    sparks.upwardBias = 0.2f;
    // Each emitter has a single set of settings, so each look needs a child of its own. SpawnFX
    // reaches them through particleSystems.
    for (const engine::ParticleSettings& s : {puff, sparks}) {
        engine::GameObject& child = scene.CreateGameObject("Particles", &root.transform());
        auto& emitter = child.AddComponent<engine::ParticleEmitter>();
        emitter.settings = s;
        fx.particleSystems.emplace_back(&emitter);
    }
    return root;
}

void EnrollFXPool::Awake()
{
    // An instance that is refused registration builds no pools, and its GetNext returns null.
    if (!RegisterInstance())
        return;
    engine::Scene& scene = gameObject().scene();
    engine::Transform* node = &transform();
    // Captures the node, not the scene, which the pool passes in on each call.
    auto factory = [node](engine::Scene& s) -> engine::GameObject& { return CreateEffect(s, node); };
    _player = std::make_unique<engine::ObjectPool>(scene, factory, initialSize);
    _general = std::make_unique<engine::ObjectPool>(scene, factory, initialSize);
}

void EnrollFXPool::OnDestroy()
{
    _player.reset();
    _general.reset();
    UnregisterInstance();
}

EnrollFX* EnrollFXPool::GetNext(bool playerPool)
{
    // The pools are null before Awake and after OnDestroy, which gives a null effect and not a
    // crash.
    engine::ObjectPool* pool = playerPool ? _player.get() : _general.get();
    engine::GameObject* go = pool ? pool->GetNext() : nullptr;
    return go ? go->GetComponent<EnrollFX>() : nullptr;
}

void EnrollFXPool::ReturnLater(EnrollFX& fx, float delay)
{
    // The effect may be destroyed before the delay is over, so the timer looks it up again when it
    // fires.
    engine::Ref<EnrollFX> ref(&fx);
    Invoke(
        [ref] {
            if (EnrollFX* effect = ref.Get())
                effect->ReturnToPool();
        },
        delay);
}

} // namespace game
