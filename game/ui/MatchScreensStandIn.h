#pragma once
// Stands in for the half-time, extra-time and results screens until they exist: half time resumes after a
// short pause, the extra-time offer is declined, and the results show only their banner (how the match
// ended) for a moment before the match is recorded and the scene goes back home. So a match always
// finishes, headless and in a window.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

class MatchScreensStandIn : public engine::Component {
public:
    float halfTimePause = 2;    // real seconds the match stands still at half time
    float resultsSeconds = 2.5f; // real seconds the results banner stands before the scene leaves

    void Start() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId _halfTime = 0;
    engine::SubscriptionId _extraTime = 0;
    engine::SubscriptionId _results = 0;
    bool _leaving = false;
};

} // namespace game
