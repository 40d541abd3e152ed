#pragma once
// The live-ops features' analytics events. They go to the SDK with their own provider list rather than the
// SDK's default one. Main thread only.

#include <string>
#include <vector>

#include "game/services/NimbraTypes.h"

namespace game {

class OptimisationAnalyticsController {
public:
    /// The providers every event of this reporter goes to.
    static const std::vector<AnalyticsProvider>& AnalyticsProviders();

    /// A top-up video taken on an upgrade tab: "IncrementalTopupUsed" with the tab's name and the level
    /// text it leads to, carriage returns and line feeds removed.
    static void TrackIncrementalTopupUsed(const std::string& nextLevel, const std::string& panelName);
    /// The match clock offers extra time: "ExtraTimeShow" with the extra times it has given in a row.
    static void TrackExtraTimeShow(int consecutiveUses);
    /// Extra time taken: "ExtraTimeUse" with the extra times the clock has given in a row.
    static void TrackExtraTimeUse(int consecutiveUses);

    /// The text as it is sent: every '\r' and '\n' removed.
    static std::string WithoutLineBreaks(std::string text);
};

} // namespace game
