/*
 * Maps the crowd size to a camera pose between the attached one and a fixed high one, and moves
 * the camera there at once or by a short tween. Attach has to come first, since every pose is
 * blended from what it stores. The speed and zoom figures read the camera's live field of view, so
 * they change gradually while a tween runs.
 */
#include "game/match/CameraZoom.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/MinionManager.h"

namespace game {
namespace {

// The ground is the world's x/z plane with y up, so the zoomed-out pose stands above and behind the rig's
// origin and looks down at it.
constexpr engine::Vec3 kZoomedOutLocalPosition{0, 36, -30};
constexpr float kZoomedOutPitch = 50; // degrees below the horizon

} // namespace

// Call it while the camera still has its authored pose: attaching again after a zoom would make
// the zoomed pose the new starting point.
void CameraZoom::Attach(engine::Camera* camera)
{
    _camera = camera;
    if (!camera)
        return;
    _initialRotation = camera->transform().localRotation();
    _initialPosition = camera->transform().localPosition();
    camera->fieldOfView = Constants().FOVMin;
}

CameraZoom::Pose CameraZoom::ZoomPose(int playerMinionCount) const
{
    const GameConstants& constants = Constants();
    const float n = static_cast<float>(playerMinionCount);
    // A crowd of 750 gives 0.5; from 1500 up it stays at 1.
    const float f = std::min(n / kCrowdForFullZoom, 1.0f);
    const float a = constants.DezoomCurve.Evaluate(f);
    // Holds field of view and position between their two ends even where the curve leaves 0..1;
    // the rotation takes the curve's value as it is.
    const float c = engine::math::Clamp01(a);
    Pose pose;
    pose.fieldOfView = constants.FOVMin + c * (constants.FOVMax - constants.FOVMin);
    pose.rotation =
        engine::Quat::Slerp(_initialRotation, engine::Quat::AngleAxis(kZoomedOutPitch, engine::Vec3::Right()), a);
    const engine::Vec3 p0 = _initialPosition;
    pose.position = {p0.x + c * (kZoomedOutLocalPosition.x - p0.x), p0.y + c * (kZoomedOutLocalPosition.y - p0.y),
                     p0.z + c * (kZoomedOutLocalPosition.z - p0.z)};
    return pose;
}

void CameraZoom::Apply(engine::Camera& camera, const Pose& pose)
{
    camera.fieldOfView = pose.fieldOfView;
    camera.transform().SetLocalRotation(pose.rotation);
    camera.transform().SetLocalPosition(pose.position);
}

void CameraZoom::SetCameraZoomInit(int playerMinionCount)
{
    if (engine::Camera* camera = _camera.Get())
        Apply(*camera, ZoomPose(playerMinionCount));
}

void CameraZoom::Update(bool matchRunning)
{
    if (!_requested)
        return;
    // Cleared before the checks, so a request met outside play is dropped rather than kept for
    // later.
    _requested = false;
    engine::Camera* camera = _camera.Get();
    if (!matchRunning || !camera)
        return;
    // The old tween must stop before a new one writes the same camera; starting from the live pose
    // avoids a jump when it was cut short.
    _tween.Kill();
    const Pose from{camera->fieldOfView, camera->transform().localRotation(), camera->transform().localPosition()};
    const MinionManager* registry = MinionManager::Instance();
    const Pose to = ZoomPose(registry ? registry->GetTeamSize(1) : 0);
    engine::Ref<engine::Camera> target(camera);
    _tween = engine::Tween::Value(0.0f, 1.0f, kTweenSeconds, [target, from, to](float t) {
        engine::Camera* cam = target.Get();
        if (!cam)
            return;
        Pose pose;
        pose.fieldOfView = engine::math::Lerp(from.fieldOfView, to.fieldOfView, t);
        pose.rotation = engine::Quat::Slerp(from.rotation, to.rotation, t);
        pose.position = engine::Vec3::Lerp(from.position, to.position, t);
        Apply(*cam, pose);
    });
    _tween.SetTarget(camera->gameObject());
    ++_tweensStarted;
}

float CameraZoom::GetZoomRatio() const
{
    const GameConstants& constants = Constants();
    if (constants.FOVMax == constants.FOVMin)
        return 1;
    const engine::Camera* camera = _camera.Get();
    const float fov = camera ? camera->fieldOfView : constants.FOVMin;
    // Capped only at the top: a view narrower than FOVMin gives a negative ratio.
    return std::min((fov - constants.FOVMin) / (constants.FOVMax - constants.FOVMin), 1.0f);
}

float CameraZoom::PlayerSpeed(bool katamariMode) const
{
    const GameConstants& constants = Constants();
    // With AdaptSpeed on, a duration of 60 doubles the speed and 240 halves it; zero or less
    // leaves it unscaled.
    const float s = constants.AdaptSpeed && constants.GameTimerDuration > 0
                        ? 120.0f / static_cast<float>(constants.GameTimerDuration)
                        : 1.0f;
    const float k = katamariMode ? kKatamariSpeedFactor : 1.0f;
    return s * k * constants.BasePlayerSpeed * (1 + GetZoomRatio() * constants.PlayerSpeedZoomCoeff);
}

float CameraZoom::GetZoomCoef() const
{
    const GameConstants& constants = Constants();
    const engine::Camera* camera = _camera.Get();
    const float fov = camera ? camera->fieldOfView : constants.FOVMin;
    // Not capped, unlike the ratio: 60 over a FOVMin of 40 gives 1.5.
    return constants.FOVMin != 0 ? fov / constants.FOVMin : 1.0f;
}

} // namespace game
