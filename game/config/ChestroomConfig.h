#pragma once
// The chest room and its keys (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct ChestroomConfig {
    static constexpr std::string_view kTypeName = "ChestroomConfig";

    bool IsEnabled = false;   // master switch
    int KeySpawnInterval = 0; // matches without a key after a key was collected
    int KeyFirstSpawn = 1;    // matches played before keys appear
    int SmallTier = 50;       // currency of a small prize
    int MediumTier = 250;     // currency of a medium prize
    int BigTier = 1000;       // currency of the big prize and of the skin prize

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"IsEnabled", &ChestroomConfig::IsEnabled},
                               ConfigField{"KeySpawnInterval", &ChestroomConfig::KeySpawnInterval},
                               ConfigField{"KeyFirstSpawn", &ChestroomConfig::KeyFirstSpawn},
                               ConfigField{"SmallTier", &ChestroomConfig::SmallTier},
                               ConfigField{"MediumTier", &ChestroomConfig::MediumTier},
                               ConfigField{"BigTier", &ChestroomConfig::BigTier});
    }

    friend bool operator==(const ChestroomConfig&, const ChestroomConfig&) = default;
};

} // namespace game
