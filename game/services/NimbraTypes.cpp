/*
 * Maps analytics providers to fixed names; the returned literals live for the whole run.
 */
#include "game/services/NimbraTypes.h"

namespace game {

const char* ToString(AnalyticsProvider provider)
{
    switch (provider) {
    case AnalyticsProvider::MarluxAnalytics:
        return "MarluxAnalytics";
    case AnalyticsProvider::GameAnalytics:
        return "GameAnalytics";
    case AnalyticsProvider::Mixpanel:
        return "Mixpanel";
    case AnalyticsProvider::FirebaseAnalytics:
        return "FirebaseAnalytics";
    case AnalyticsProvider::Adjust:
        return "Adjust";
    }
    // Reached only by a value outside the enumerators, such as a cast from 7.
    return "Unknown";
}

} // namespace game
