#pragma once
// Map order and lobby mode (built-in, the loader's MapSettings).

#include <string_view>
#include <tuple>
#include <vector>

#include "game/config/ConfigReflection.h"

namespace game {

struct MapConfig {
    static constexpr std::string_view kTypeName = "MapConfig";

    bool UseLobby = false;                       // lobby mode
    std::vector<int> MapCosts;                   // not read
    std::vector<int> MapOrder{0, 1, 2, 3};       // order of the maps by their position in the map list
    std::vector<float> MapSpawnRate{1, 1, 1, 1}; // neutral release pace per map id, in lobby mode
    int MultiplierValue = 4;                     // not read
    bool RVToMultiply = false;                   // not read
    bool RVToUnlock = false;                     // not read
    int MapSelection = 0;                        // position in the ordered maps of the default map
    bool RandomMaps = false;                     // not read
    int ChangeRate = 2;                          // not read
    bool SkinUnlockSuperposition = false;        // not read
    bool FSToMultiply = false;                   // not read
    bool CrossPromo = true;                      // the cross-promotion comes back when the skin screen closes
    bool HideBest = false;                       // not read

    static constexpr auto Fields()
    {
        return std::make_tuple(
            ConfigField{"UseLobby", &MapConfig::UseLobby}, ConfigField{"MapCosts", &MapConfig::MapCosts},
            ConfigField{"MapOrder", &MapConfig::MapOrder}, ConfigField{"MapSpawnRate", &MapConfig::MapSpawnRate},
            ConfigField{"MultiplierValue", &MapConfig::MultiplierValue},
            ConfigField{"RVToMultiply", &MapConfig::RVToMultiply}, ConfigField{"RVToUnlock", &MapConfig::RVToUnlock},
            ConfigField{"MapSelection", &MapConfig::MapSelection}, ConfigField{"RandomMaps", &MapConfig::RandomMaps},
            ConfigField{"ChangeRate", &MapConfig::ChangeRate},
            ConfigField{"SkinUnlockSuperposition", &MapConfig::SkinUnlockSuperposition},
            ConfigField{"FSToMultiply", &MapConfig::FSToMultiply}, ConfigField{"CrossPromo", &MapConfig::CrossPromo},
            ConfigField{"HideBest", &MapConfig::HideBest});
    }

    friend bool operator==(const MapConfig&, const MapConfig&) = default;
};

} // namespace game
