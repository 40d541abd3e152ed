#pragma once
// Keeps the player's crowd in sight: every frame it finds the buildings standing between the camera and the
// camera rig (which follows the player's leader) and makes them see-through until they no longer do.
//
// The search is one 3D ray cast per frame, in the plane of the map: from the point as far beyond the camera as
// the rig is in front of it (2C - R) to the rig R, both taken down to kSightHeight above the rig, against the
// colliders on the layers "Obstacle" and "TransparentObject". Hits count when their object is tagged
// "Obstacle" and carries an Obstacle. Materials change on state changes only, and the frame allocates
// nothing once its lists have grown to the largest set met. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Physics3D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Material;
} // namespace engine

namespace game {

class IFollowTarget;
class Obstacle;

class TransparencyManager : public engine::Singleton<TransparencyManager> {
public:
    static constexpr float kSightHeight = 1; // metres above the rig: through the crowd, inside every building

    /// Scene references, wired by the game scene's builder.
    struct EditorReferences {
        std::shared_ptr<engine::Material> transparentMaterial;
        std::shared_ptr<engine::Material> superTransparentMaterial; // the stronger one: lets more through
    } references;

    const std::shared_ptr<engine::Material>& TransparentMaterial() const { return references.transparentMaterial; }
    const std::shared_ptr<engine::Material>& SuperTransparentMaterial() const
    {
        return references.superTransparentMaterial;
    }
    /// The obstacles this manager has made see-through.
    const std::vector<engine::Ref<Obstacle>>& CurrentTransparentObjects() const { return _currentTransparentObjects; }

    /// Takes the main camera and the follow component of its parent (the rig): they must exist by then.
    void Awake() override;
    /// After the rig has followed the leader (its LateUpdate runs earlier: the rig is made first).
    void LateUpdate() override;
    /// A manager switched off leaves no building see-through.
    void OnDisable() override;

private:
    bool IsCurrent(const Obstacle& obstacle) const;
    void MakeAllOpaque();

    uint32_t _obstacleLayer = 0;
    uint32_t _transparentObjectLayer = 0;
    uint32_t _transparentLayerMask = 0;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::Component> _followOwner; // the rig's follow component; _followTarget is its face
    const IFollowTarget* _followTarget = nullptr;
    std::vector<engine::Ref<Obstacle>> _currentTransparentObjects;
    std::vector<engine::Ref<Obstacle>> _frameHits; // this frame's obstacles (kept for its storage)
    std::vector<engine::RaycastHit3D> _rayHits;    // likewise
};

} // namespace game
