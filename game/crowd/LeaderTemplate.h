#pragma once
// The template of one leader: a pedestrian body made solid on "Minion" and kinematic until the match releases
// it, the player control (off), the leader behaviour, a repulse child switched with the team's size, and a slot
// for the opponent steering, and the marker that rings the player's leader. Spawning switches the player
// control on and the steering off for team 1.

#include <functional>

namespace engine {
class Component;
class GameObject;
class Scene;
class Transform;
} // namespace engine

namespace game {

class LeaderTemplate {
public:
    static constexpr float kRepulseRadius = 1.5f;

    /// Adds the opponent steering to a leader object and returns it; the leader switches it off at death.
    using SteeringFactory = std::function<engine::Component&(engine::GameObject&)>;

    /// Builds one leader, active, under parent (at its origin) or at the world origin. Without a steering
    /// factory the leader has no opponent steering (a scene without AI, tools, tests).
    static engine::GameObject& Create(engine::Scene& scene, engine::Transform* parent = nullptr,
                                      const SteeringFactory& addSteering = nullptr);
};

} // namespace game
