#pragma once
// The 2D solver while the katamari rolls: the crowd's colliders come back after the ball in batches, inside
// each other, and the higher iteration pair separates them. The match's own pair is the default
// (IMatchState::VelocityIterations and PositionIterations); this component raises and restores it on the
// match's katamari events. Main thread only.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace game {

class KatamariSolver : public engine::Component {
public:
    static constexpr int kVelocityIterations = 6; // the katamari-return pair
    static constexpr int kPositionIterations = 4;
    static constexpr float kReturnSeconds = 3; // how long the pair holds after the ball ends

    void Awake() override;
    void OnDestroy() override;

private:
    void Launched();
    void Ended();
    engine::Routine ReturnIterations();

    engine::RoutineHandle _sequence; // the pending return to the default pair
    engine::SubscriptionId _launched = 0;
    engine::SubscriptionId _ended = 0;
};

} // namespace game
