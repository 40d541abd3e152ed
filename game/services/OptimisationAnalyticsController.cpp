/*
 * Sends three gameplay events through Nimbra::TrackCustomEvent, with no event type or context
 * properties, to one shared provider list; text values lose their line breaks first.
 */
#include "game/services/OptimisationAnalyticsController.h"

#include <algorithm>

#include "game/services/Nimbra.h"

namespace game {

const std::vector<AnalyticsProvider>& OptimisationAnalyticsController::AnalyticsProviders()
{
    // Built on the first call and kept until exit, so the returned reference stays valid; each
    // tracking call copies it into the optional argument.
    static const std::vector<AnalyticsProvider> providers{
        AnalyticsProvider::MarluxAnalytics, AnalyticsProvider::GameAnalytics, AnalyticsProvider::FirebaseAnalytics};
    return providers;
}

std::string OptimisationAnalyticsController::WithoutLineBreaks(std::string text)
{
    // Breaks are deleted, not replaced by a space, so "Extra\nTime" becomes "ExtraTime".
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

void OptimisationAnalyticsController::TrackIncrementalTopupUsed(const std::string& nextLevel,
                                                                const std::string& panelName)
{
    Nimbra::TrackCustomEvent("IncrementalTopupUsed",
                             {{"Category", WithoutLineBreaks(panelName)}, {"LevelTo", WithoutLineBreaks(nextLevel)}},
                             std::nullopt, AnalyticsProviders());
}

void OptimisationAnalyticsController::TrackExtraTimeShow(int consecutiveUses)
{
    // The count goes in as a JSON integer, which the analytics log keeps distinct from a float.
    Nimbra::TrackCustomEvent("ExtraTimeShow", {{"ConsecutiveUse", consecutiveUses}}, std::nullopt,
                             AnalyticsProviders());
}

void OptimisationAnalyticsController::TrackExtraTimeUse(int consecutiveUses)
{
    Nimbra::TrackCustomEvent("ExtraTimeUse", {{"ConsecutiveUse", consecutiveUses}}, std::nullopt, AnalyticsProviders());
}

} // namespace game
