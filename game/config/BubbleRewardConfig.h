#pragma once
// The home screen's reward bubble (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct BubbleRewardConfig {
    static constexpr std::string_view kTypeName = "BubbleRewardConfig";

    bool isEnabled = false;
    int firstTimeAppearLevel = 5; // level (matches played + 1) of the first bubble
    int appearLevelInterval = 2;  // levels between two bubbles

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &BubbleRewardConfig::isEnabled},
                               ConfigField{"firstTimeAppearLevel", &BubbleRewardConfig::firstTimeAppearLevel},
                               ConfigField{"appearLevelInterval", &BubbleRewardConfig::appearLevelInterval});
    }

    friend bool operator==(const BubbleRewardConfig&, const BubbleRewardConfig&) = default;
};

} // namespace game
