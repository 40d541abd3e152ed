#pragma once
// The upgrade panel's top-up rewarded offer (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct IncrementalTopUpRvConfig {
    static constexpr std::string_view kTypeName = "IncrementalTopUpRvConfig";

    bool isEnabled = false;
    bool isEnabledV2 = false;
    int mainMenuShowInterval = 1;  // top-up checks to wait after a top-up was used
    int firstTimeAppearanceV2 = 3; // matches played before version 2 applies

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &IncrementalTopUpRvConfig::isEnabled},
                               ConfigField{"isEnabledV2", &IncrementalTopUpRvConfig::isEnabledV2},
                               ConfigField{"mainMenuShowInterval", &IncrementalTopUpRvConfig::mainMenuShowInterval},
                               ConfigField{"firstTimeAppearanceV2", &IncrementalTopUpRvConfig::firstTimeAppearanceV2});
    }

    friend bool operator==(const IncrementalTopUpRvConfig&, const IncrementalTopUpRvConfig&) = default;
};

} // namespace game
