#pragma once
// The template of one pedestrian: a neutral body (kinematic, trigger collider on "MinionTeam_Neutral") with its
// wandering agent, and a child avatar that draws the baked animated person with a blob shadow.

namespace engine {
class GameObject;
class Scene;
class Transform;
} // namespace engine

namespace game {

class PedestrianTemplate {
public:
    static constexpr float kColliderRadius = 0.5f;

    /// Builds one pedestrian, active, under parent (at the parent's origin) or at the world origin.
    static engine::GameObject& Create(engine::Scene& scene, engine::Transform* parent = nullptr);
};

} // namespace game
