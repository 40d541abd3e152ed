#pragma once
// Katamari improvements (remote).

#include <string_view>
#include <tuple>
#include <vector>

#include "game/config/ConfigReflection.h"

namespace game {

struct EnableKatamariFromStartConfig {
    static constexpr std::string_view kTypeName = "EnableKatamariFromStartConfig";

    bool isEnabled = false; // switches on IsKatamariImprovementsEnabled
    // katamari seconds by upgrade level while the improvements are on
    std::vector<float> katamariLevels{4, 6, 8, 10, 12, 14, 16, 18, 20};
    int firstTimeAppearance = 0; // matches played before the improvements apply

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &EnableKatamariFromStartConfig::isEnabled},
                               ConfigField{"katamariLevels", &EnableKatamariFromStartConfig::katamariLevels},
                               ConfigField{"firstTimeAppearance", &EnableKatamariFromStartConfig::firstTimeAppearance});
    }

    friend bool operator==(const EnableKatamariFromStartConfig&, const EnableKatamariFromStartConfig&) = default;
};

} // namespace game
