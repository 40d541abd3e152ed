#pragma once
// Stands in for the half-time and extra-time screens until they exist: half time resumes after a short
// pause, and the extra-time offer is declined, so that a match always finishes, headless and in a window.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

class MatchScreensStandIn : public engine::Component {
public:
    float halfTimePause = 2; // real seconds the match stands still at half time

    void Start() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId _halfTime = 0;
    engine::SubscriptionId _extraTime = 0;
};

} // namespace game
