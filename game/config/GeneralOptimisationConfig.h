#pragma once
// Remote switches of the upgrade panel's crowd tab and the frame rate.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct GeneralOptimisationConfig {
    static constexpr std::string_view kTypeName = "GeneralOptimisationConfig";

    bool isCrowdSizeTabEnabled = false; // shows the crowd-size tab of the upgrade panel
    bool isFps60 = false;               // target frame rate 60 when true, 30 when false

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isCrowdSizeTabEnabled", &GeneralOptimisationConfig::isCrowdSizeTabEnabled},
                               ConfigField{"isFps60", &GeneralOptimisationConfig::isFps60});
    }

    friend bool operator==(const GeneralOptimisationConfig&, const GeneralOptimisationConfig&) = default;
};

} // namespace game
