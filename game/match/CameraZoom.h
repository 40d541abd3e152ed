#pragma once
// The camera zoom that follows the player's crowd: as the crowd grows the field of view widens and the camera
// rises and tilts toward a view from above, along the authored dezoom curve. Owned by the match controller,
// which steps it once per frame; the camera belongs to the scene. Main thread only.

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Tween.h"

namespace engine {
class Camera;
}

namespace game {

class CameraZoom {
public:
    static constexpr float kTweenSeconds = 0.25f;
    static constexpr float kCrowdForFullZoom = 1500;
    static constexpr float kKatamariSpeedFactor = 1.2f;

    /// Remembers the camera's authored local pose, which the zoom starts from, and sets the closest view.
    void Attach(engine::Camera* camera);
    /// Applies the zoom for a crowd of that size at once.
    void SetCameraZoomInit(int playerMinionCount);
    /// Asks for a new zoom; the next Update starts it, however many times it was asked for.
    void Request() { _requested = true; }
    /// Once per frame: a pending request starts one tween toward the zoom for the player's crowd as it is now,
    /// only during play.
    void Update(bool matchRunning);
    void Stop() { _tween.Kill(); }

    /// 0 at the closest view, 1 at the widest (and 1 when the two are the same).
    float GetZoomRatio() const;
    /// Field of view over the closest one: how much wider the view is.
    float GetZoomCoef() const;
    /// The player's leader's speed: the base speed, faster in a shorter match (when the constants adapt it),
    /// in the katamari and as the view widens.
    float PlayerSpeed(bool katamariMode) const;
    int TweensStarted() const { return _tweensStarted; }

private:
    struct Pose {
        float fieldOfView = 35;
        engine::Quat rotation;
        engine::Vec3 position;
    };
    Pose ZoomPose(int playerMinionCount) const;
    static void Apply(engine::Camera& camera, const Pose& pose);

    engine::Ref<engine::Camera> _camera;
    engine::Quat _initialRotation;
    engine::Vec3 _initialPosition;
    engine::Tween _tween;
    bool _requested = false;
    int _tweensStarted = 0;
};

} // namespace game
