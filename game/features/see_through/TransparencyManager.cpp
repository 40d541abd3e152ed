/*
 * Turns the obstacles between the camera and the followed target see-through and restores them
 * once they are out of the way. Awake finds the camera and the rig that carries it; LateUpdate
 * then casts one level ray and compares its hits with _currentTransparentObjects, the list kept
 * from frame to frame. Only differences between the two lead to a change of material.
 */
#include "game/features/see_through/TransparencyManager.h"

#include <algorithm>

#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/arena/IFollowTarget.h"
#include "game/arena/Obstacle.h"

namespace game {
namespace {

constexpr size_t kExpectedObstacles = 16; // more than ever stand in one line of sight

} // namespace

void TransparencyManager::Awake()
{
    // A manager that fails to register takes no camera or rig, so its LateUpdate returns at once.
    if (!RegisterInstance())
        return;
    // The ray tests both layers, so an obstacle is found whichever of the two it is on.
    _obstacleLayer = engine::LayerMask::GetMask({"Obstacle"});
    _transparentObjectLayer = engine::LayerMask::GetMask({"TransparentObject"});
    _transparentLayerMask = _obstacleLayer | _transparentObjectLayer;
    _mainCamera = engine::Camera::main();
    if (engine::Camera* camera = _mainCamera.Get())
        if (engine::Transform* rig = camera->transform().parent())
            if (IFollowTarget* follow = rig->gameObject().GetComponent<IFollowTarget>()) {
                // The owner is kept beside the interface pointer to tell whether that pointer may
                // still be used: LateUpdate tests the owner first. With no parent or no
                // IFollowTarget on it, both stay unset and nothing is ever cast.
                _followOwner = dynamic_cast<engine::Component*>(follow);
                _followTarget = follow;
            }
    _currentTransparentObjects.reserve(kExpectedObstacles);
    _frameHits.reserve(kExpectedObstacles);
    _rayHits.reserve(kExpectedObstacles * 2);
}

bool TransparencyManager::IsCurrent(const Obstacle& obstacle) const
{
    return std::any_of(_currentTransparentObjects.begin(), _currentTransparentObjects.end(),
                       [&](const engine::Ref<Obstacle>& o) { return o.Get() == &obstacle; });
}

void TransparencyManager::MakeAllOpaque()
{
    for (const engine::Ref<Obstacle>& o : _currentTransparentObjects)
        if (Obstacle* obstacle = o.Get())
            obstacle->SetTransparent(false);
    _currentTransparentObjects.clear();
}

// No LateUpdate runs while disabled, so whatever is see-through has to be restored here.
void TransparencyManager::OnDisable() { MakeAllOpaque(); }

void TransparencyManager::LateUpdate()
{
    engine::Camera* camera = _mainCamera.Get();
    engine::Component* rig = _followOwner.Get();
    // Nothing changes in such a frame: what is see-through stays so.
    if (!camera || !rig || !_followTarget->Target())
        return;

    const engine::Vec3 c = camera->transform().position();
    const engine::Vec3 r = rig->transform().position();
    // The start lies as far behind the camera as the rig is ahead of it, and both ends are then
    // put at the same height above the rig. With the camera at (0, 30, -20) and the rig at the
    // origin, the ray runs level from z = -40 to z = 0.
    engine::Vec3 from = c * 2.0f - r, to = r;
    from.y = to.y = r.y + kSightHeight;
    const engine::Vec3 along = to - from;
    const float length = along.Magnitude();
    // With the camera straight above the rig the ray has no length or direction. The hits are
    // cleared then, since the list still holds the last frame's.
    if (length > 0)
        engine::Physics3D::RaycastAll(from, along, length, _transparentLayerMask, _rayHits);
    else
        _rayHits.clear();

    if (_rayHits.empty()) {
        MakeAllOpaque();
        return;
    }

    _frameHits.clear();
    for (const engine::RaycastHit3D& hit : _rayHits) {
        engine::GameObject* object = hit.gameObject;
        if (!object || !object->CompareTag("Obstacle"))
            continue;
        Obstacle* obstacle = object->GetComponent<Obstacle>();
        if (!obstacle)
            continue;
        // The ray may report one obstacle several times; it is listed once.
        const bool seen = std::any_of(_frameHits.begin(), _frameHits.end(),
                                      [&](const engine::Ref<Obstacle>& o) { return o.Get() == obstacle; });
        if (seen)
            continue;
        _frameHits.emplace_back(obstacle);
        // Only newcomers get a material; this needs _currentTransparentObjects to be still the
        // last frame's list.
        if (!IsCurrent(*obstacle))
            obstacle->SetTransparent(true, obstacle->useSuperTransparency ? SuperTransparentMaterial()
                                                                          : TransparentMaterial());
    }
    auto inFrame = [&](const Obstacle* obstacle) {
        return std::any_of(_frameHits.begin(), _frameHits.end(),
                           [&](const engine::Ref<Obstacle>& o) { return o.Get() == obstacle; });
    };
    // Restoring has to come before the merge and the clean-up below. If A and B were see-through
    // and the ray now hits B and C, C has just been changed, A is restored here, the merge gives
    // A, B, C and the clean-up leaves B and C.
    for (const engine::Ref<Obstacle>& o : _currentTransparentObjects)
        if (Obstacle* obstacle = o.Get(); obstacle && !inFrame(obstacle))
            obstacle->SetTransparent(false);
    for (const engine::Ref<Obstacle>& o : _frameHits)
        if (!IsCurrent(*o))
            _currentTransparentObjects.push_back(o);
    // Also drops destroyed obstacles, and any that did not turn transparent, which are then tried
    // again as newcomers.
    std::erase_if(_currentTransparentObjects, [](const engine::Ref<Obstacle>& o) {
        const Obstacle* obstacle = o.Get();
        return !obstacle || !obstacle->IsTransparent();
    });
}

} // namespace game
