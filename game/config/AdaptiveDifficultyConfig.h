#pragma once
// Adaptive opponent crowd bonus by final place (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct AdaptiveDifficultyConfig {
    static constexpr std::string_view kTypeName = "AdaptiveDifficultyConfig";

    bool isEnabled = false;        // switches the adaptive level on
    int firstTimeAppearance = 0;   // matches played before the level changes
    int difficultyDeltaTop = 3;    // change after places 1 to 3
    int difficultyDeltaMid = -1;   // change after places 4 to 7
    int difficultyDeltaLow = -2;   // change after places 8 to 10
    int difficultyDeltaDeath = -3; // change when the player's leader died

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &AdaptiveDifficultyConfig::isEnabled},
                               ConfigField{"firstTimeAppearance", &AdaptiveDifficultyConfig::firstTimeAppearance},
                               ConfigField{"difficultyDeltaTop", &AdaptiveDifficultyConfig::difficultyDeltaTop},
                               ConfigField{"difficultyDeltaMid", &AdaptiveDifficultyConfig::difficultyDeltaMid},
                               ConfigField{"difficultyDeltaLow", &AdaptiveDifficultyConfig::difficultyDeltaLow},
                               ConfigField{"difficultyDeltaDeath", &AdaptiveDifficultyConfig::difficultyDeltaDeath});
    }

    friend bool operator==(const AdaptiveDifficultyConfig&, const AdaptiveDifficultyConfig&) = default;
};

} // namespace game
