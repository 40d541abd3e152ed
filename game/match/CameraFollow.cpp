/*
 * Each LateUpdate turns the frame time into a share of the remaining gap, and MoveToTarget covers
 * that share; a snap passes 1.
 */
#include "game/match/CameraFollow.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace game {

void CameraFollow::SetTarget(engine::GameObject* target, bool snap)
{
    _target = target;
    if (snap)
        MoveToTarget(1);
}

void CameraFollow::LateUpdate()
{
    const float dt = engine::Time::DeltaTime();
    // Smoothing 5 over 0.02 s gives 1 - exp(-0.1), about 0.095 of the gap.
    MoveToTarget(_settings.smoothing > 0 ? 1 - std::exp(-_settings.smoothing * dt) : 1);
}

void CameraFollow::MoveToTarget(float share)
{
    engine::GameObject* target = _target.Get();
    if (!target)
        return;
    engine::Transform& self = transform();
    const engine::Vec3 goal = target->transform().position() + _settings.offset;
    self.SetPosition(engine::Vec3::Lerp(self.position(), goal, share));
    // Rotation is copied whole, without the share.
    if (_settings.followRotation)
        self.SetRotation(target->transform().rotation());
}

} // namespace game
