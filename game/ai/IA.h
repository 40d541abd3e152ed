#pragma once
// Steering of an opponent leader. It keeps a desired heading, turns the leader smoothly toward it, drives it
// forward at the opponents' speed and picks a new heading once the current one has been held long enough:
// toward a pedestrian, after a smaller crowd, or away from a larger one. Every tenth frame (at a phase drawn
// per leader) a short look-ahead along the facing retargets or turns the leader back, and obstacle contacts
// reflect the heading. Sits on the leader object next to MinionLeader, MinionBase and the 2D body; the
// spawner enables it for opponents only, and the leader disables it at death. Main thread only.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class MinionBase;

/// How the heading searches of one leader decided, counted since it was created.
struct HeadingDecisions {
    int flee = 0;
    int chase = 0;
    int gather = 0;
    int random = 0; // nobody neutral within the widest radius

    int Total() const { return flee + chase + gather + random; }
    HeadingDecisions& operator+=(const HeadingDecisions& other)
    {
        flee += other.flee;
        chase += other.chase;
        gather += other.gather;
        random += other.random;
        return *this;
    }
};

class IA : public engine::Component {
public:
    static constexpr int kLookAheadPeriod = 10; // frames between two look-aheads of one leader
    static constexpr int kFrameCountMax = 999;  // the frame counter wraps to 0 after this (a multiple of 10 - 1)
    static constexpr float kSearchStartRadius = 10;
    static constexpr float kSearchRadiusStep = 5;
    static constexpr int kSearchSteps = 20;        // radii 10, 15, ..., 105
    static constexpr float kLookAheadLength = 10;  // units along the facing, the search's first radius
    static constexpr uint32_t kLookAheadMask = 15; // layers 0 to 3; only crowd hits are acted on
    static constexpr float kLookAheadSwitch = 3;   // seconds a look-ahead heading is held
    static constexpr float kObstacleSwitch = 1;    // seconds a reflected heading is held

    /// The heading search: gather a pedestrian, chase a smaller crowd or flee a larger one; a random heading
    /// when nobody is within the widest radius.
    void SetCurrentDirection();
    /// The look-ahead along the facing, normally run by the frame step at this leader's phase.
    void CheckAhead();
    /// Replaces the heading and holds it for switchTime seconds from now.
    void SetHeading(engine::Vec3 direction, float switchTime);

    engine::Vec3 CurrentDirection() const { return _currentDirection; }
    float DirectionTime() const { return _directionTime; }
    float DirectionTimeSwitch() const { return _directionTimeSwitch; }
    int CheckAheadFrameId() const { return checkAheadFrameId; }
    int FrameCount() const { return _frameCount; }
    bool WasPaused() const { return _wasPaused; }
    const HeadingDecisions& Decisions() const { return _decisions; }

    /// The heading angle of a direction, in degrees in [0, 360): (0, 1) is 0, counter-clockwise.
    static float HeadingAngle(engine::Vec3 direction);
    /// The node rotation that faces a heading angle on the ground plane.
    static engine::Quat HeadingRotation(float degrees);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void TakeReferences();
    engine::Vec2 Position() const;
    engine::Vec2 Facing() const;

    engine::Vec3 _currentDirection;
    float _directionTime = 0;
    float _directionTimeSwitch = 0;
    engine::Ref<engine::Rigidbody2D> _rigid;
    engine::Ref<MinionBase> _owner;
    uint32_t _minionLayer = 0;
    int checkAheadFrameId = 0;
    int _frameCount = 0;
    engine::Vec3 _oldVelocity;
    bool _wasPaused = false;
    HeadingDecisions _decisions;
};

} // namespace game
