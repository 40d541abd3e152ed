#pragma once
// Match length override (built-in), copied into GameConstants by Init.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct ShorterGameConfig {
    static constexpr std::string_view kTypeName = "ShorterGameConfig";

    bool IsGametimeDifferent = false; // when true the next three fields replace the constants' match length
    int NewGameTime = 120;            // replaces GameTimerDuration (real seconds)
    int NewTimeDisplay = 120;         // replaces GameTimerDisplayDuration (seconds shown on the clock)
    bool ChangeSpeed = false;         // replaces AdaptSpeed

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"IsGametimeDifferent", &ShorterGameConfig::IsGametimeDifferent},
                               ConfigField{"NewGameTime", &ShorterGameConfig::NewGameTime},
                               ConfigField{"NewTimeDisplay", &ShorterGameConfig::NewTimeDisplay},
                               ConfigField{"ChangeSpeed", &ShorterGameConfig::ChangeSpeed});
    }

    friend bool operator==(const ShorterGameConfig&, const ShorterGameConfig&) = default;
};

} // namespace game
