#pragma once
// Several extra-time offers per match (remote), replacing the trigger rules.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct MultipleExtraTimeConfig {
    static constexpr std::string_view kTypeName = "MultipleExtraTimeConfig";

    bool isEnabled = false;      // replaces the extra-time trigger rules by a per-match count
    int maxTotalShowCount = 2;   // extra-time offers per match under that rule
    int firstTimeAppearance = 0; // matches played before the rule applies

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &MultipleExtraTimeConfig::isEnabled},
                               ConfigField{"maxTotalShowCount", &MultipleExtraTimeConfig::maxTotalShowCount},
                               ConfigField{"firstTimeAppearance", &MultipleExtraTimeConfig::firstTimeAppearance});
    }

    friend bool operator==(const MultipleExtraTimeConfig&, const MultipleExtraTimeConfig&) = default;
};

} // namespace game
