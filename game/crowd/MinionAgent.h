#pragma once
// The wandering of a neutral pedestrian: it walks navigation paths between random points of the map, and
// flies straight at the player's leader while the magnet holds it. The registry drives every agent once per
// frame (UpdateVelocity); joining a team switches the agent off, becoming neutral switches it on again.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class MinionBase;

class MinionAgent : public engine::Component {
public:
    static constexpr float kSpeed = 4;                  // units per second along a path
    static constexpr float kGrabbedSpeed = 12;          // units per second toward the player when grabbed
    static constexpr float kWaypointReachedSquared = 4; // a waypoint within 2 units counts as reached
    /// How far a pedestrian that stands off the walkable area looks for the street it walks back to: more
    /// than half the widest building plus the clearance the mesh keeps from walls.
    static constexpr float kWayBackRadius = 20;

    /// Where the next walk goes. Empty: the spawner's interest points (its GetRandomPosition).
    std::function<engine::Vec2()> destinationProvider;

    /// One movement step; called by the registry's frame step.
    void UpdateVelocity();
    /// Start moving; the position is read again from the node.
    void Active();
    /// Stop moving (the agent stays enabled).
    void Desactive();
    bool IsActive() const { return _active; }
    /// Asks for a path to a new destination; the pedestrian stands until it arrives.
    void ResetDestination();
    /// Switches the body's collider.
    void SetDetectCollisions(bool detect);

    bool IsComputingPath() const { return _computingPath; }
    const std::vector<engine::Vec2>& Waypoints() const { return _waypoints; }
    engine::Vec2 Position() const { return _position; }
    engine::Vec2 CurrentDirection() const { return _currentDirection; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnPath(uint64_t generation, const engine::NavPathResult& result);
    void CancelRequest();
    void Turn(engine::Vec2 direction);
    void ReadPosition();

    engine::Ref<MinionBase> _body;
    bool _active = true;
    bool _computingPath = false;
    bool _rotateNow = false;
    bool _leavingBuilding = false; // the first waypoint is the way out of the building it stands in
    bool _wasPaused = false;
    std::vector<engine::Vec2> _waypoints;
    engine::Vec2 _position;
    engine::Vec2 _currentDirection;
    engine::Vec2 _nodePosition;      // where the node was after this agent last read or placed it
    uint64_t _requestId = 0;         // outstanding navigation request, 0 for none
    uint64_t _requestGeneration = 0; // answers of superseded requests are ignored
};

} // namespace game
