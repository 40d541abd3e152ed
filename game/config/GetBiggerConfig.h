#pragma once
// The home screen's get-bigger rewarded offers (built-in).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct GetBiggerConfig {
    static constexpr std::string_view kTypeName = "GetBiggerConfig";

    bool IsBiggerABTest = true;   // the next fields apply and the rewards replace the constants' counts
    int Type = 0;                 // 1: after the first offer is taken a second, bigger one is shown
    bool IsFirstRewardRV = true;  // the first offer is a rewarded video (else an interstitial)
    bool IsSecondRewardRV = true; // the same for the second offer
    int FirstReward = 10;         // members granted by the first offer
    int SecondReward = 20;        // members granted by the second offer

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"IsBiggerABTest", &GetBiggerConfig::IsBiggerABTest},
                               ConfigField{"Type", &GetBiggerConfig::Type},
                               ConfigField{"IsFirstRewardRV", &GetBiggerConfig::IsFirstRewardRV},
                               ConfigField{"IsSecondRewardRV", &GetBiggerConfig::IsSecondRewardRV},
                               ConfigField{"FirstReward", &GetBiggerConfig::FirstReward},
                               ConfigField{"SecondReward", &GetBiggerConfig::SecondReward});
    }

    friend bool operator==(const GetBiggerConfig&, const GetBiggerConfig&) = default;
};

} // namespace game
