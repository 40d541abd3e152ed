/*
 * Packs the home screen's offer results into named analytics properties and sends each as one
 * custom event, keeping no state between calls.
 */
#include "game/match/HomeReports.h"

#include "game/services/Nimbra.h"
#include "game/services/OptimisationAnalyticsController.h"

namespace game {

void HomeReports::TrackCollectOffline(double current, double next, double collected, bool rvUsed)
{
    // The game count is read at the moment of sending, so callers pass the balances and the video
    // flag but not the count.
    Nimbra::TrackCustomEvent("offline_crowd_incremental", {{"current_follower", current},
                                                           {"new_followers", next},
                                                           {"count_offline_crowd_collected", collected},
                                                           {"rv_used", rvUsed},
                                                           {"game_count", Nimbra::GetGameCount()}});
}

void HomeReports::TrackShowGetBigger(int consecutiveUses)
{
    // The nullopt leaves an optional argument unset so that the provider list after it can be
    // given.
    Nimbra::TrackCustomEvent("GetBiggerShow", {{"ConsecutiveUse", consecutiveUses}}, std::nullopt,
                             OptimisationAnalyticsController::AnalyticsProviders());
}

void HomeReports::TrackUseGetBigger(int consecutiveUses)
{
    Nimbra::TrackCustomEvent("GetBiggerUse", {{"ConsecutiveUse", consecutiveUses}}, std::nullopt,
                             OptimisationAnalyticsController::AnalyticsProviders());
}

} // namespace game
