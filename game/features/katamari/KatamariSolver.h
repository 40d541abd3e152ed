#pragma once
// The 2D solver after the katamari: the crowd's colliders come back after the ball in batches, inside each
// other, and a higher iteration pair separates them. It holds from the ball's end for kReturnSeconds, then the
// match's own pair (IMatchState::VelocityIterations and PositionIterations) comes back; the ball itself rolls
// with the match's pair. Main thread only.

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
    void Ended();
    engine::Routine ReturnIterations();

    engine::RoutineHandle _sequence; // the pending return to the default pair
    engine::SubscriptionId _ended = 0;
};

} // namespace game
