#pragma once
// The SDK's square native-ad display (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct NativeSquareConfig {
    static constexpr std::string_view kTypeName = "NativeSquareConfig";

    bool IsEnabled = false; // the square native ad is used

    static constexpr auto Fields() { return std::make_tuple(ConfigField{"IsEnabled", &NativeSquareConfig::IsEnabled}); }

    friend bool operator==(const NativeSquareConfig&, const NativeSquareConfig&) = default;
};

} // namespace game
