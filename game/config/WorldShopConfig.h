#pragma once
// The world (map) shop (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct WorldShopConfig {
    static constexpr std::string_view kTypeName = "WorldShopConfig";

    bool isEnabled = false;             // master switch
    float worldPriceBase = 375.0f;      // price of the world with order 0
    float worldPriceIncrement = 375.0f; // price added per step of order
    int rvCurrencyAmount = 100;         // currency granted by the shop's rewarded video
    bool addMarsMapToWorldShop = false; // appends the extra world marsMap
    bool addTownMapToWorldShop = false; // appends the extra world townMap after it
    int firstTimeAppearance = 0;        // matches played before the shop is offered

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"isEnabled", &WorldShopConfig::isEnabled},
                               ConfigField{"worldPriceBase", &WorldShopConfig::worldPriceBase},
                               ConfigField{"worldPriceIncrement", &WorldShopConfig::worldPriceIncrement},
                               ConfigField{"rvCurrencyAmount", &WorldShopConfig::rvCurrencyAmount},
                               ConfigField{"addMarsMapToWorldShop", &WorldShopConfig::addMarsMapToWorldShop},
                               ConfigField{"addTownMapToWorldShop", &WorldShopConfig::addTownMapToWorldShop},
                               ConfigField{"firstTimeAppearance", &WorldShopConfig::firstTimeAppearance});
    }

    friend bool operator==(const WorldShopConfig&, const WorldShopConfig&) = default;
};

} // namespace game
