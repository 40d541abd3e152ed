/*
 * Turns each home-screen offer report into one custom event, sent at once through Nimbra with no
 * state kept between calls. The two get-bigger reports share one provider list, while the offline
 * report passes none.
 */
#include "game/match/HomeReports.h"

#include <vector>

#include "game/services/Nimbra.h"

namespace game {
namespace {

const std::vector<AnalyticsProvider>& LiveOpsProviders()
{
    // Built on the first call and kept for the rest of the run, so returning it by reference is
    // sound.
    static const std::vector<AnalyticsProvider> providers{
        AnalyticsProvider::MarluxAnalytics, AnalyticsProvider::GameAnalytics, AnalyticsProvider::FirebaseAnalytics};
    return providers;
}

} // namespace

void HomeReports::TrackCollectOffline(double current, double next, double collected, bool rvUsed)
{
    Nimbra::TrackCustomEvent("offline_crowd_incremental", {{"current_follower", current},
                                                           {"new_followers", next},
                                                           {"count_offline_crowd_collected", collected},
                                                           {"rv_used", rvUsed},
                                                           {"game_count", Nimbra::GetGameCount()}});
}

void HomeReports::TrackShowGetBigger(int consecutiveUses)
{
    // The empty optional fills the argument before the provider list, which is passed by position.
    Nimbra::TrackCustomEvent("GetBiggerShow", {{"ConsecutiveUse", consecutiveUses}}, std::nullopt, LiveOpsProviders());
}

void HomeReports::TrackUseGetBigger(int consecutiveUses)
{
    Nimbra::TrackCustomEvent("GetBiggerUse", {{"ConsecutiveUse", consecutiveUses}}, std::nullopt, LiveOpsProviders());
}

} // namespace game
