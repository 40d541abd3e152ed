#pragma once
// Coins on the streets (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct CoinsConfig {
    static constexpr std::string_view kTypeName = "CoinsConfig";

    bool isEnabled = false;               // coins exist
    float trailsEnabledPercentage = 0.5f; // share of the map's trails in play at match start
    int firstTimeAppearance = 0;          // matches played before coins appear

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &CoinsConfig::isEnabled},
                               ConfigField{"trailsEnabledPercentage", &CoinsConfig::trailsEnabledPercentage},
                               ConfigField{"firstTimeAppearance", &CoinsConfig::firstTimeAppearance});
    }

    friend bool operator==(const CoinsConfig&, const CoinsConfig&) = default;
};

} // namespace game
