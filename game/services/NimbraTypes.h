#pragma once
// Small value types of the publisher SDK's surface.

#include <string>

#include <nlohmann/json.hpp>

namespace game {

/// What the SDK reports when it has initialised. The game only waits for it and never inspects the content.
struct NimbraInitCallbackResult {
    bool success = true;
    std::string message;
};

/// Event properties: a JSON object of name -> bool, integer, float or string, or null for none. Integers
/// and floats stay distinct in the analytics log, as the back ends expect.
using NimbraProperties = nlohmann::json;

enum class AnalyticsProvider {
    MarluxAnalytics = 0,
    GameAnalytics = 1,
    Mixpanel = 2,
    FirebaseAnalytics = 3,
    Adjust = 4
};

const char* ToString(AnalyticsProvider provider);

} // namespace game
