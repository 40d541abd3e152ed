#pragma once
// General tuning (built-in): the water outline, kill interstitials, spawn pace and the skin screen's swipes.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct GeneralConfig {
    static constexpr std::string_view kTypeName = "GeneralConfig";

    // the game scene's water object is active; also reported as crash key "WaterEnabled"
    bool WaterMapOutline = true;
    bool FsAtKill = false;              // allows the "on_kill" interstitial when the player kills a leader
    float SpawnRateCoeff = 0.8333333f;  // pace factor of neutral spawning
    float StartSwipeSensitivity = 0.1f; // swipe start threshold of the skin screen's swipe area
    float SwipeSensitivity = 0.2f;      // swipe-to-angle factor of the skin carousel
    int RVTestRange = 5;                // range used by the rewarded-video trigger rules

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"WaterMapOutline", &GeneralConfig::WaterMapOutline},
                               ConfigField{"FsAtKill", &GeneralConfig::FsAtKill},
                               ConfigField{"SpawnRateCoeff", &GeneralConfig::SpawnRateCoeff},
                               ConfigField{"StartSwipeSensitivity", &GeneralConfig::StartSwipeSensitivity},
                               ConfigField{"SwipeSensitivity", &GeneralConfig::SwipeSensitivity},
                               ConfigField{"RVTestRange", &GeneralConfig::RVTestRange});
    }

    friend bool operator==(const GeneralConfig&, const GeneralConfig&) = default;
};

} // namespace game
