#pragma once
// Half-time pause and its offers (built-in).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct HalfTimeConfig {
    static constexpr std::string_view kTypeName = "HalfTimeConfig";

    bool UseHalfTime = true;     // the match pauses at half time; copied into GameConstants
    bool UseMinionBoost = false; // the half-time screen offers a rewarded video for extra members
    int MinionBoostAmount = 50;  // members granted by that offer
    bool UseFS = true;           // an interstitial before play resumes

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"UseHalfTime", &HalfTimeConfig::UseHalfTime},
                               ConfigField{"UseMinionBoost", &HalfTimeConfig::UseMinionBoost},
                               ConfigField{"MinionBoostAmount", &HalfTimeConfig::MinionBoostAmount},
                               ConfigField{"UseFS", &HalfTimeConfig::UseFS});
    }

    friend bool operator==(const HalfTimeConfig&, const HalfTimeConfig&) = default;
};

} // namespace game
