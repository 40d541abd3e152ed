#pragma once
// The kill-streak katamari (built-in). ABTestLoader's special rules switch it on with the upgrade economy.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct ThreeSkullConfig {
    static constexpr std::string_view kTypeName = "ThreeSkullConfig";

    bool Activated = false;  // every third kill-streak step launches the katamari ball
    float BonusTime = 10.0f; // katamari seconds when no upgrade length applies

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"Activated", &ThreeSkullConfig::Activated},
                               ConfigField{"BonusTime", &ThreeSkullConfig::BonusTime});
    }

    friend bool operator==(const ThreeSkullConfig&, const ThreeSkullConfig&) = default;
};

} // namespace game
