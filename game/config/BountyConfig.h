#pragma once
// The wanted-leader bounty (built-in).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct BountyConfig {
    static constexpr std::string_view kTypeName = "BountyConfig";

    bool BountyEnabled = false; // a bounty leader is chosen at the start of each match
    int BountyReward = 20;      // members granted for killing the bounty leader

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"BountyEnabled", &BountyConfig::BountyEnabled},
                               ConfigField{"BountyReward", &BountyConfig::BountyReward});
    }

    friend bool operator==(const BountyConfig&, const BountyConfig&) = default;
};

} // namespace game
