#pragma once
// Extra time when the clock runs out (built-in).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct ExtraTimeConfig {
    static constexpr std::string_view kTypeName = "ExtraTimeConfig";

    bool ExtraTimeEnabled = true; // extra time may be offered
    int ExtraTime = 30;           // real seconds granted by one extra time
    bool UseRV = true;            // paid by a rewarded video (true) or an interstitial (false)

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"ExtraTimeEnabled", &ExtraTimeConfig::ExtraTimeEnabled},
                               ConfigField{"ExtraTime", &ExtraTimeConfig::ExtraTime},
                               ConfigField{"UseRV", &ExtraTimeConfig::UseRV});
    }

    friend bool operator==(const ExtraTimeConfig&, const ExtraTimeConfig&) = default;
};

} // namespace game
