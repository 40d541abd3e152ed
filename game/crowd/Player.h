#pragma once
// The player's control of its leader: once the match has started the leader runs forward at all times and
// turns toward the "Horizontal"/"Vertical" axes (virtual joystick, keyboard, gamepad or autopilot), turned by
// the camera rig's angle so that pushing up always runs up the screen. It reads the axes typed, from the input
// state it steers by: the host's, unless it was handed another.

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class InputState;
}

namespace game {

class MinionBase;
class MinionLeader;

class Player : public engine::Component {
public:
    static constexpr float kMinInputLength = 0.00001f;

    engine::Vec2 lastMove{0, 1}; // the last stick direction used
    bool started = false;        // the stick was touched during the match
    engine::Vec2 oldVelocity;    // saved every step, given back after a pause
    bool wasPaused = false;

    /// The first touch of the match: the tutorial hint hides.
    engine::Event<> tutorialHidden;

    /// Heading of a stick direction in degrees: up is 0, growing counter-clockwise, in [0, 360).
    static float StickAngle(engine::Vec2 input);
    /// The rotation of a node that faces heading degrees (counter-clockwise seen from above, 0 = up the map).
    static engine::Quat HeadingRotation(float headingDegrees);
    /// The heading of a node's facing, in [0, 360).
    static float HeadingOf(const engine::Transform& node);

    /// The input state to steer by from now on; null: the installed one (engine::Input). Not owned.
    void SteerBy(const engine::InputState* input) { _input = input; }

    void Awake() override;
    void Update() override;

private:
    void StartRunning();

    engine::Ref<MinionBase> _body;
    engine::Ref<MinionLeader> _leader; // beside it on the leader's node, taken on first use: its katamari mode
    const engine::InputState* _input = nullptr;
};

} // namespace game
