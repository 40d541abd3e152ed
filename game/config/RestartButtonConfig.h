#pragma once
// Whether the in-match restart button exists (built-in), copied into GameConstants by Init.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct RestartButtonConfig {
    static constexpr std::string_view kTypeName = "RestartButtonConfig";

    bool ShowRestartButton = false; // the in-match restart button exists

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"ShowRestartButton", &RestartButtonConfig::ShowRestartButton});
    }

    friend bool operator==(const RestartButtonConfig&, const RestartButtonConfig&) = default;
};

} // namespace game
