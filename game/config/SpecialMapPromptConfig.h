#pragma once
// The timed special-map offer (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct SpecialMapPromptConfig {
    static constexpr std::string_view kTypeName = "SpecialMapPromptConfig";

    bool IsEnabled = false;      // the feature is on
    int FirstTimeAppearance = 5; // SDK game count before the first offer
    int AppearanceRate = 3;      // games between the end of one offer and the next
    float Duration = 300.0f;     // seconds an offer stays open (real time, across scene loads)
    bool addAllMaps = false;     // adds the settings' extra map list to the rotation

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"IsEnabled", &SpecialMapPromptConfig::IsEnabled},
                               ConfigField{"FirstTimeAppearance", &SpecialMapPromptConfig::FirstTimeAppearance},
                               ConfigField{"AppearanceRate", &SpecialMapPromptConfig::AppearanceRate},
                               ConfigField{"Duration", &SpecialMapPromptConfig::Duration},
                               ConfigField{"addAllMaps", &SpecialMapPromptConfig::addAllMaps});
    }

    friend bool operator==(const SpecialMapPromptConfig&, const SpecialMapPromptConfig&) = default;
};

} // namespace game
