#pragma once
// The start magnet the upgrade economy grants: for its first seconds of play a match pulls the pedestrians
// around the player's leader into its crowd. It follows its target (the leader) and marks every neutral body
// within its reach as grabbed; a grabbed pedestrian flies at the player's leader (MinionAgent) and joins when
// it touches the crowd. A ring at the reach, with a second one drawing in, shows it while it lasts. Main thread.
//
// The reach is a circle query each frame rather than a trigger body: walking pedestrians are sensor bodies,
// which only meet the colliders of dynamic bodies, and a trigger on the leader's own body would hand its
// contacts to the leader's join rule. A body inside the circle in a frame is one entering or staying there.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider2D;
class GameObject;
class MeshRenderer;
class Scene;
class Transform;
} // namespace engine

namespace game {

class MinionManager;

class StartMagnet : public engine::Component {
public:
    static constexpr float kRadius = 14;               // world units the pull reaches from the target
    static constexpr float kPullRingSeconds = 1;       // the inner ring draws in from the reach once a second
    static constexpr float kPullRingInnermost = 0.35f; // share of the reach where it starts again
    static constexpr float kEdgeAlpha = 0.3f;
    static constexpr float kPullAlpha = 0.45f;

    /// Builds a magnet with its rings, active, at the world origin; nothing follows until a target is set.
    /// It grabs the neutrals of that team registry, and nothing once the registry is gone.
    static StartMagnet& Create(engine::Scene& scene, engine::Ref<MinionManager> teams);

    void SetTargetTransform(engine::Transform* target);
    /// Destroys the magnet once this many seconds of unpaused match time have passed.
    void SetLifetime(float seconds) { _secondsLeft = seconds; }
    float SecondsLeft() const { return _secondsLeft; }
    /// Neutrals this magnet has grabbed so far.
    int GrabbedCount() const { return _grabbed; }

    void Update() override;

private:
    void Follow();
    void Grab();
    void Animate(float dt);

    engine::Ref<engine::GameObject> _target; // the node followed; the magnet stays where it is once it is gone
    engine::Ref<MinionManager> _teams;
    engine::Ref<engine::MeshRenderer> _edgeRing;
    engine::Ref<engine::MeshRenderer> _pullRing;
    std::vector<engine::Collider2D*> _found; // kept between frames to spare the allocation
    float _secondsLeft = 0;
    float _phase = 0;
    int _grabbed = 0;
};

} // namespace game
