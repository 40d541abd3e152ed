#pragma once
// The new-maps cycle (remote).

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/config/ConfigReflection.h"

namespace game {

struct NewMapsConfig {
    static constexpr std::string_view kTypeName = "NewMapsConfig";

    // the match start reports the map name and the analytics game count
    bool IsEnabled = false;
    int GamesPlayerUntilFirstAppearance = 3;                            // not read
    int GamesPlayerUntilNextLevel = 3;                                  // not read
    std::vector<std::string> Order{"City", "Pirate", "Zombie", "Farm"}; // not read

    static constexpr auto Fields()
    {
        return std::make_tuple(
            ConfigField{"IsEnabled", &NewMapsConfig::IsEnabled},
            ConfigField{"GamesPlayerUntilFirstAppearance", &NewMapsConfig::GamesPlayerUntilFirstAppearance},
            ConfigField{"GamesPlayerUntilNextLevel", &NewMapsConfig::GamesPlayerUntilNextLevel},
            ConfigField{"Order", &NewMapsConfig::Order});
    }

    friend bool operator==(const NewMapsConfig&, const NewMapsConfig&) = default;
};

} // namespace game
