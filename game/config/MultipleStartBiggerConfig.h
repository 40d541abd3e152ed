#pragma once
// The repeatable start-bigger offer (remote).

#include <string_view>
#include <tuple>
#include <vector>

#include "game/config/ConfigReflection.h"

namespace game {

struct MultipleStartBiggerConfig {
    static constexpr std::string_view kTypeName = "MultipleStartBiggerConfig";

    bool isEnabled = false; // the repeatable offer replaces the single one
    int maxTotalUses = 3;   // uses per match
    // members for the player by use (later uses take the last)
    std::vector<int> playerFollowerIncrements{10, 12, 14};
    std::vector<int> opponentFollowerIncrements{0, 17, 14}; // members for every opponent by use

    static constexpr auto Fields()
    {
        return std::make_tuple(
            ConfigField{"isEnabled", &MultipleStartBiggerConfig::isEnabled},
            ConfigField{"maxTotalUses", &MultipleStartBiggerConfig::maxTotalUses},
            ConfigField{"playerFollowerIncrements", &MultipleStartBiggerConfig::playerFollowerIncrements},
            ConfigField{"opponentFollowerIncrements", &MultipleStartBiggerConfig::opponentFollowerIncrements});
    }

    friend bool operator==(const MultipleStartBiggerConfig&, const MultipleStartBiggerConfig&) = default;
};

} // namespace game
