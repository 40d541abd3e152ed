#pragma once
// Keeps its object on a target late in every frame, after the target has moved: the camera rig on the
// player's leader, and each crown on its leader. With smoothing > 0 the object closes the gap exponentially
// (the same share of it per second whatever the frame rate); with 0 it snaps.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/arena/IFollowTarget.h"

namespace game {

class CameraFollow : public engine::Component, public IFollowTarget {
public:
    struct Settings {
        engine::Vec3 offset;         // world offset from the target's position
        float smoothing = 0;         // 1/s; 0 snaps to the target every frame
        bool followRotation = false; // turn with the target as well
    };
    /// Set by whoever builds the object (the camera rig, a crown); authored, not changed during play.
    void Configure(const Settings& settings) { _settings = settings; }

    /// snap moves the object onto the target at once (a new target, a teleport).
    void SetTarget(engine::GameObject* target, bool snap = false);
    engine::GameObject* Target() const override { return _target.Get(); }

    void LateUpdate() override;

private:
    void MoveToTarget(float share);

    engine::Ref<engine::GameObject> _target;
    Settings _settings;
};

} // namespace game
