#pragma once
// A native ad on the half-time screen (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct NativeHalftimeConfig {
    static constexpr std::string_view kTypeName = "NativeHalftimeConfig";

    bool isEnabled = false; // the half-time screen shows a native ad

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &NativeHalftimeConfig::isEnabled});
    }

    friend bool operator==(const NativeHalftimeConfig&, const NativeHalftimeConfig&) = default;
};

} // namespace game
