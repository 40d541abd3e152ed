/*
 * Plays a coloured burst from every emitter of the effect and arranges for the effect to be put
 * away kLifetime seconds later.
 */
#include "game/crowd/EnrollFX.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"
#include "game/crowd/EnrollFXPool.h"

namespace game {

void EnrollFX::SpawnFX(engine::Color color, engine::Vec3 position)
{
    transform().SetPosition(position);
    for (const auto& ref : particleSystems)
        if (engine::ParticleEmitter* ps = ref.Get()) {
            ps->settings.startColor = color;
            ps->Emit(position, color);
        }
    // The pool's timer is preferred; the effect's own is the fallback when no pool exists.
    if (EnrollFXPool* pool = EnrollFXPool::Instance())
        pool->ReturnLater(*this, kLifetime);
    else
        Invoke([this] { ReturnToPool(); }, kLifetime);
}

void EnrollFX::ReturnToPool()
{
    // Without a pool the effect is just deactivated where it is.
    if (EnrollFXPool* pool = EnrollFXPool::Instance())
        transform().SetParent(&pool->GeneralNode(), true);
    gameObject().SetActive(false);
}

} // namespace game
