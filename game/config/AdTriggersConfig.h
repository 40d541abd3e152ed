#pragma once
// Interstitials when leaving the score board (built-in).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct AdTriggersConfig {
    static constexpr std::string_view kTypeName = "AdTriggersConfig";

    bool AfterScoreBoard_Death = false;  // after the results of a match the player lost by dying
    bool AfterScoreBoard_TimesUp = true; // after the results of a match that ran out of time

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"AfterScoreBoard_Death", &AdTriggersConfig::AfterScoreBoard_Death},
                               ConfigField{"AfterScoreBoard_TimesUp", &AdTriggersConfig::AfterScoreBoard_TimesUp});
    }

    friend bool operator==(const AdTriggersConfig&, const AdTriggersConfig&) = default;
};

} // namespace game
