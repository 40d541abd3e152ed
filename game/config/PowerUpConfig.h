#pragma once
// Power-up pickups (built-in). PowerUpManager keeps a default-built copy for when the loader is missing.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct PowerUpConfig {
    static constexpr std::string_view kTypeName = "PowerUpConfig";

    bool PowerUpsEnabled = false;   // power-ups exist
    float SpawnDelay = 15.0f;       // seconds from match start to the first pickup
    float SpawnRate = 15.0f;        // seconds between spawn attempts (and after a pickup is taken)
    int MaxPowerUps = 1;            // pickups that may lie in the arena at once
    float MinIconHeight = 5.0f;     // icon height above the leader at no zoom
    float MaxIconHeight = 20.0f;    // icon height at full zoom
    float MinIconSize = 2.0f;       // icon scale at no zoom
    float MaxIconSize = 5.0f;       // icon scale at full zoom
    float MagnetDuration = 10.0f;   // seconds the magnet lasts
    float MinAreaSize = 10.0f;      // magnet pull radius at no zoom
    float MaxAreaSize = 25.0f;      // magnet pull radius at full zoom
    float MagnetSpawnChance = 1.0f; // weight of the magnet in the pickup draw
    float SpeedDuration = 10.0f;    // seconds the speed boost lasts
    float SpeedMultiplier = 3.0f;   // strength of the speed boost
    bool InputSlowDown = true;      // exposed as ReleaseToBoost; nothing reads it
    float SpeedSpawnChance = 1.0f;  // weight of the speed boost in the draw
    float GiantSpawnChance = 1.0f;  // weight of the giant power in the draw
    float GiantDuration = 10.0f;    // seconds the giant power lasts
    float GiantSize = 1.5f;         // strength of the giant power

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"PowerUpsEnabled", &PowerUpConfig::PowerUpsEnabled},
                               ConfigField{"SpawnDelay", &PowerUpConfig::SpawnDelay},
                               ConfigField{"SpawnRate", &PowerUpConfig::SpawnRate},
                               ConfigField{"MaxPowerUps", &PowerUpConfig::MaxPowerUps},
                               ConfigField{"MinIconHeight", &PowerUpConfig::MinIconHeight},
                               ConfigField{"MaxIconHeight", &PowerUpConfig::MaxIconHeight},
                               ConfigField{"MinIconSize", &PowerUpConfig::MinIconSize},
                               ConfigField{"MaxIconSize", &PowerUpConfig::MaxIconSize},
                               ConfigField{"MagnetDuration", &PowerUpConfig::MagnetDuration},
                               ConfigField{"MinAreaSize", &PowerUpConfig::MinAreaSize},
                               ConfigField{"MaxAreaSize", &PowerUpConfig::MaxAreaSize},
                               ConfigField{"MagnetSpawnChance", &PowerUpConfig::MagnetSpawnChance},
                               ConfigField{"SpeedDuration", &PowerUpConfig::SpeedDuration},
                               ConfigField{"SpeedMultiplier", &PowerUpConfig::SpeedMultiplier},
                               ConfigField{"InputSlowDown", &PowerUpConfig::InputSlowDown},
                               ConfigField{"SpeedSpawnChance", &PowerUpConfig::SpeedSpawnChance},
                               ConfigField{"GiantSpawnChance", &PowerUpConfig::GiantSpawnChance},
                               ConfigField{"GiantDuration", &PowerUpConfig::GiantDuration},
                               ConfigField{"GiantSize", &PowerUpConfig::GiantSize});
    }

    friend bool operator==(const PowerUpConfig&, const PowerUpConfig&) = default;
};

} // namespace game
