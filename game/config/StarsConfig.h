#pragma once
// Stars per place and the star upgrade level (built-in).

#include <string_view>
#include <tuple>
#include <vector>

#include "game/config/ConfigReflection.h"

namespace game {

struct StarsConfig {
    static constexpr std::string_view kTypeName = "StarsConfig";

    // stars stand for rank; forced off by the loader when the upgrade economy is on
    bool UseStarsForRank = true;
    bool ShowUpgradeButton = false;                          // not read
    std::vector<int> StarRewards{20, 15, 10, 5, 4, 3, 2, 1}; // stars for places 1 to 8
    int UpgradeStartPrice = 5;                               // not read
    int UpgradePriceIncrease = 1;                            // not read
    int UpgradePriceExponential = 2;                         // not read
    int MaxUpgradeLevel = 10;                                // upper bound of the upgrade level when it is set
    int AddMinionStartPrice = 1;                             // not read
    int AddMinionPriceIncrease = 2;                          // not read
    int AddMinionExponential = 2;                            // not read
    int MaxMinionsToAdd = 5;                                 // not read
    int MinionBoughtCount = 0;                               // set to 0 when the home screen starts

    // Run-time state of the feature, not configuration: never read from or written to JSON.
    int _upgradeLevel = -1; // cached star upgrade level; -1 = not read yet

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"UseStarsForRank", &StarsConfig::UseStarsForRank},
                               ConfigField{"ShowUpgradeButton", &StarsConfig::ShowUpgradeButton},
                               ConfigField{"StarRewards", &StarsConfig::StarRewards},
                               ConfigField{"UpgradeStartPrice", &StarsConfig::UpgradeStartPrice},
                               ConfigField{"UpgradePriceIncrease", &StarsConfig::UpgradePriceIncrease},
                               ConfigField{"UpgradePriceExponential", &StarsConfig::UpgradePriceExponential},
                               ConfigField{"MaxUpgradeLevel", &StarsConfig::MaxUpgradeLevel},
                               ConfigField{"AddMinionStartPrice", &StarsConfig::AddMinionStartPrice},
                               ConfigField{"AddMinionPriceIncrease", &StarsConfig::AddMinionPriceIncrease},
                               ConfigField{"AddMinionExponential", &StarsConfig::AddMinionExponential},
                               ConfigField{"MaxMinionsToAdd", &StarsConfig::MaxMinionsToAdd},
                               ConfigField{"MinionBoughtCount", &StarsConfig::MinionBoughtCount});
    }

    friend bool operator==(const StarsConfig&, const StarsConfig&) = default;
};

} // namespace game
