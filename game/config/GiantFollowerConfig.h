#pragma once
// Giant neutral followers (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct GiantFollowerConfig {
    static constexpr std::string_view kTypeName = "GiantFollowerConfig";

    bool isEnabled = false;        // giant followers exist
    int spawnAfterGamesPlayed = 3; // matches played before they appear
    int giantFollowerValue = 5;    // weight of a giant follower
    float spawnPercentage = 0.04f; // share of eligible neutrals made giant

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &GiantFollowerConfig::isEnabled},
                               ConfigField{"spawnAfterGamesPlayed", &GiantFollowerConfig::spawnAfterGamesPlayed},
                               ConfigField{"giantFollowerValue", &GiantFollowerConfig::giantFollowerValue},
                               ConfigField{"spawnPercentage", &GiantFollowerConfig::spawnPercentage});
    }

    friend bool operator==(const GiantFollowerConfig&, const GiantFollowerConfig&) = default;
};

} // namespace game
