/*
 * Drives a circle collider's radius from the time since Start and destroys its object once the
 * lifetime has passed.
 */
#include "game/crowd/Repulse.h"

#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/scene/GameObject.h"

namespace game {

void Repulse::Start()
{
    _collider = engine::Ref<engine::CircleCollider2D>(gameObject().GetComponent<engine::CircleCollider2D>());
    _startTime = engine::Time::TimeSinceStart();
    if (engine::CircleCollider2D* collider = _collider.Get())
        collider->SetRadius(0);
}

void Repulse::Update()
{
    // Measured from the start rather than summed per frame, so growth doesn't depend on frame
    // rate: 0.125 s gives radius 2.
    const float elapsed = engine::Time::TimeSinceStart() - _startTime;
    if (engine::CircleCollider2D* collider = _collider.Get())
        collider->SetRadius(kGrowthPerSecond * elapsed);
    if (elapsed > kLifetime)
        DestroyGameObject();
}

} // namespace game
