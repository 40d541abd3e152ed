#pragma once
// Stands in for the results screens until they exist: the results show only their banner (how the match
// ended) for a moment before the match is recorded and the scene goes back home. So a match always
// finishes, headless and in a window.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

class MatchScreensStandIn : public engine::Component {
public:
    float resultsSeconds = 2.5f; // real seconds the results banner stands before the scene leaves

    void Start() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId _results = 0;
    bool _leaving = false;
};

} // namespace game
