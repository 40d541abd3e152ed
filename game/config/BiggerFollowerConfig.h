#pragma once
// Bigger neutral followers (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct BiggerFollowerConfig {
    static constexpr std::string_view kTypeName = "BiggerFollowerConfig";

    bool isEnabled = false;        // bigger followers exist
    int spawnAfterGamesPlayed = 1; // matches played before they appear
    int biggerFollowerValue = 3;   // weight of a bigger follower
    float spawnPercentage = 0.1f;  // share of eligible neutrals made bigger

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &BiggerFollowerConfig::isEnabled},
                               ConfigField{"spawnAfterGamesPlayed", &BiggerFollowerConfig::spawnAfterGamesPlayed},
                               ConfigField{"biggerFollowerValue", &BiggerFollowerConfig::biggerFollowerValue},
                               ConfigField{"spawnPercentage", &BiggerFollowerConfig::spawnPercentage});
    }

    friend bool operator==(const BiggerFollowerConfig&, const BiggerFollowerConfig&) = default;
};

} // namespace game
