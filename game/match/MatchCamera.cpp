/*
 * Forwards the match's camera requests to the attached camera and rig, looking both up again on
 * each call and skipping whichever is gone. The crowd's physics flag and the global fog are set
 * even when no camera is attached.
 */
#include "game/match/MatchCamera.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "game/crowd/MinionManager.h"
#include "game/match/CameraFollow.h"

namespace game {
namespace {

constexpr float kFogStart = 80; // metres past the camera's height: the map itself stays clear
constexpr float kFogEnd = 260;  // the ground around the map is sky-coloured from here on

} // namespace

void MatchCamera::Attach(engine::Camera* camera, CameraFollow* follow)
{
    _camera = engine::Ref<engine::Camera>(camera);
    _follow = engine::Ref<CameraFollow>(follow);
}

void MatchCamera::SetFollowCamTarget(engine::Transform* target)
{
    if (CameraFollow* follow = _follow.Get())
        follow->SetTarget(target ? &target->gameObject() : nullptr, true);
}

void MatchCamera::ToggleMainCameraAndPhysicsEnabled(bool enabled)
{
    if (engine::Camera* camera = _camera.Get())
        camera->gameObject().SetActive(enabled);
    // Set apart from the camera, so the crowd still pauses or resumes when the camera is gone.
    if (MinionManager* registry = MinionManager::Instance())
        registry->physicsPaused = !enabled;
}

void MatchCamera::SetBackgroundColor(engine::Color color)
{
    if (engine::Camera* camera = _camera.Get())
        camera->clearColor = color;
    // Fog and clear colour must stay equal, or the faded ground would show an edge against the
    // sky.
    engine::RenderSettings& look = engine::RenderSettings::Current();
    look.fogColor = color;
    look.fogStart = kFogStart;
    look.fogEnd = kFogEnd;
}

engine::Color MatchCamera::GetBackgroundColor() const
{
    const engine::Camera* camera = _camera.Get();
    return camera ? camera->clearColor : engine::Color::Black();
}

} // namespace game
