#pragma once
// Whether the game has sound at all (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct SoundConfig {
    static constexpr std::string_view kTypeName = "SoundConfig";

    bool isEnabled = false;         // when false the audio system is shut down at scene start and the switch hidden
    bool isEnabledByDefault = true; // default of the player's sound switch ("SoundFxEnabled")
    int firstTimeAppearance = 0;    // matches played before sound is used

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &SoundConfig::isEnabled},
                               ConfigField{"isEnabledByDefault", &SoundConfig::isEnabledByDefault},
                               ConfigField{"firstTimeAppearance", &SoundConfig::firstTimeAppearance});
    }

    friend bool operator==(const SoundConfig&, const SoundConfig&) = default;
};

} // namespace game
