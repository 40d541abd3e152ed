#pragma once
// The pitstop (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct PitstopConfig {
    static constexpr std::string_view kTypeName = "PitstopConfig";

    bool isEnabled = false;  // the pitstop feature exists
    int amountPerGame = 6;   // candidate start points given to the pitstop
    int gameInterval = 1;    // a pitstop is placed when matches played is a multiple of this (at least 1)
    int startAfterGames = 2; // matches played before the first pitstop

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &PitstopConfig::isEnabled},
                               ConfigField{"amountPerGame", &PitstopConfig::amountPerGame},
                               ConfigField{"gameInterval", &PitstopConfig::gameInterval},
                               ConfigField{"startAfterGames", &PitstopConfig::startAfterGames});
    }

    friend bool operator==(const PitstopConfig&, const PitstopConfig&) = default;
};

} // namespace game
