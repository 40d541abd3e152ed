#pragma once
// The match's hold on the scene's camera: what the rig follows, the sky's colour, and the camera switched off
// while another view takes the screen. The camera and its rig belong to the scene. Main thread only.

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace game {

class CameraFollow;

class MatchCamera {
public:
    void Attach(engine::Camera* camera, CameraFollow* follow);

    /// Points the camera rig at a node (the player's leader), snapping to it; null stops following.
    void SetFollowCamTarget(engine::Transform* target);
    /// Shows or hides the main camera; the crowd's physics step pauses while it is hidden.
    void ToggleMainCameraAndPhysicsEnabled(bool enabled);
    /// The camera's clear colour; the fog fades the ground past the map into it.
    void SetBackgroundColor(engine::Color color);
    engine::Color GetBackgroundColor() const;

private:
    engine::Ref<engine::Camera> _camera;
    engine::Ref<CameraFollow> _follow;
};

} // namespace game
