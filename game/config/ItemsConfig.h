#pragma once
// How skins are earned (built-in, never fetched remotely).

#include <string_view>
#include <tuple>
#include <vector>

#include "game/config/ConfigReflection.h"

namespace game {

struct ItemsConfig {
    static constexpr std::string_view kTypeName = "ItemsConfig";

    bool UsePopulation = true; // skins are earned through the total population
    // passing a threshold unlocks the next skin; also picks the counter key
    bool AutoBuySkins = true;
    bool ManualBuySkins = false; // manual unlock mode of the skin screen
    // time base in seconds of the results screen's population count-up
    float PopulationCountTimer = 1.5f;
    double BaseUnlockPrice = 450.0; // base of the threshold formula
    double Increment = 650.0;       // step of the threshold formula
    int IncrementIncrease = 99;     // divisor of the formula's multiplier
    // explicit thresholds by unlock count
    std::vector<double> SkinPrices{250,   475,   600,   800,   1200,  1800,  2400,  3300,  4150,  5400,  6500,  7500,
                                   9000,  10000, 11800, 13500, 14500, 16500, 17500, 19500, 21500, 23500, 26000, 28500,
                                   31500, 33500, 36500, 39000, 41500, 49000, 55000, 64000, 72000, 81000, 95000, 105000};

    // Run-time state of the feature, not configuration: never read from or written to JSON.
    int _skinCounter = -1; // cache of the stored unlock counter; -1 = not read yet

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"UsePopulation", &ItemsConfig::UsePopulation},
                               ConfigField{"AutoBuySkins", &ItemsConfig::AutoBuySkins},
                               ConfigField{"ManualBuySkins", &ItemsConfig::ManualBuySkins},
                               ConfigField{"PopulationCountTimer", &ItemsConfig::PopulationCountTimer},
                               ConfigField{"BaseUnlockPrice", &ItemsConfig::BaseUnlockPrice},
                               ConfigField{"Increment", &ItemsConfig::Increment},
                               ConfigField{"IncrementIncrease", &ItemsConfig::IncrementIncrease},
                               ConfigField{"SkinPrices", &ItemsConfig::SkinPrices});
    }

    friend bool operator==(const ItemsConfig&, const ItemsConfig&) = default;
};

} // namespace game
