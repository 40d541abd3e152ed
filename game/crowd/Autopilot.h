#pragma once
// Plays the player's leader through the same "Horizontal"/"Vertical" axes a person would use, for headless
// runs and ./play without a display. It gathers the densest neutrals nearby, flees bigger crowds that come
// close, chases smaller crowds and lone leaders it can kill, follows the navigation mesh around buildings
// and looks ahead for obstacles, and breaks free when it stops making progress.

#include <vector>

#include "engine/core/Math.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/Component.h"

namespace game {

class MinionLeader;

class Autopilot : public engine::Component {
public:
    enum class Goal { None, Gather, Flee, Chase, Wander, Unstick };

    struct Settings {
        int decisionFrames = 6;       // frames between two decisions
        float gatherRadius = 30;      // neutrals searched within this distance
        float gatherCell = 6;         // neutrals are counted in square cells of this size
        float dangerBase = 9;         // a bigger crowd is fled within this + its spread
        float chaseRadius = 28;       // smaller crowds and lone leaders are chased within this
        int chaseMargin = 3;          // a crowd is "smaller" when at least this many below ours
        float lookAhead = 4.5f;       // obstacle look-ahead, world units
        float waypointReached = 1.5f; // path corners closer than this are passed
        int stuckCheckFrames = 45;    // progress is measured over this many frames...
        float stuckDistance = 1.5f;   // ...and less than this much movement means stuck
        int unstickFrames = 24;
        float wanderSeconds = 8; // a wander target is kept at most this long
    } settings;

    /// Drive this input instead of an own one (the headless runner's, which also taps buttons). Not owned;
    /// set before the component is enabled.
    engine::ScriptedInput* externalInput = nullptr;

    Goal CurrentGoal() const { return _goal; }
    /// The world plane direction chosen for the leader on the last frame (before the camera turn).
    engine::Vec2 DesiredDirection() const { return _direction; }
    /// The stick the autopilot pushes for a world plane direction, given the camera rig's angle.
    static engine::Vec2 StickFor(engine::Vec2 worldDirection, float camRotationDegrees);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::ScriptedInput& InputToDrive() { return externalInput ? *externalInput : _input; }
    void Decide(const MinionLeader& leader);
    bool FindThreat(const MinionLeader& leader, engine::Vec2& away) const;
    bool FindPrey(const MinionLeader& leader, engine::Vec2& target) const;
    bool FindNeutrals(engine::Vec2 from, engine::Vec2& target) const;
    void SetTarget(engine::Vec2 from, engine::Vec2 target);
    engine::Vec2 FollowPath(engine::Vec2 from);
    engine::Vec2 AvoidObstacles(engine::Vec2 from, engine::Vec2 direction) const;
    bool Blocked(engine::Vec2 from, engine::Vec2 direction) const;

    engine::ScriptedInput _input;
    bool _installed = false;
    Goal _goal = Goal::None;
    engine::Vec2 _direction{0, 1};
    engine::Vec2 _fleeDirection;
    engine::Vec2 _target;
    std::vector<engine::Vec2> _path;
    int _frame = 0;
    int _unstickLeft = 0;
    engine::Vec2 _lastProgressPosition;
    int _lastProgressFrame = 0;
    float _wanderUntil = 0;
};

} // namespace game
