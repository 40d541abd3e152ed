#pragma once
// Opponent difficulty point (built-in). Besides its tuning it carries the point and the streaks, loaded from the
// store on first use.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct RemoteAIConfig {
    static constexpr std::string_view kTypeName = "RemoteAIConfig";

    bool RemoteConfigActive = false;          // when false the derived values are the constants' base values
    float SpeedMultiplier = 0.1f;             // spread of the opponent leaders' speed
    float DefensiveMultiplier = 0.2f;         // spread of the defensive coefficient
    float AggressiveMultiplier = 0.4f;        // spread of the aggressiveness
    float EnemyConversionMultplier = 0.2f;    // spread of the delay for converting members of other teams
    float NeutralConversionMultiplier = 0.4f; // spread of the delay for converting neutrals
    float MinimumPoint = 0.0f;                // lower bound of the difficulty point
    float MaximumPoint = 20.0f;               // upper bound of the difficulty point
    float ChangeSpeed = 0.1f;                 // base step of the point after a win or a loss
    float ChangeSpeedSpeedMult = 1.5f;        // growth of the step per match of streak
    double LossScore = 100.0;                 // a final score below this is a loss
    double WinScore = 200.0;                  // a final score above this is a win

    // Run-time state of the feature, not configuration: never read from or written to JSON.
    static constexpr int kNotLoaded = -1;
    float _currentDifficulty = kNotLoaded;
    int _currentWinStreak = kNotLoaded;
    int _currentLoseStreak = kNotLoaded;

    static constexpr auto Fields()
    {
        return std::make_tuple(ConfigField{"RemoteConfigActive", &RemoteAIConfig::RemoteConfigActive},
                               ConfigField{"SpeedMultiplier", &RemoteAIConfig::SpeedMultiplier},
                               ConfigField{"DefensiveMultiplier", &RemoteAIConfig::DefensiveMultiplier},
                               ConfigField{"AggressiveMultiplier", &RemoteAIConfig::AggressiveMultiplier},
                               ConfigField{"EnemyConversionMultplier", &RemoteAIConfig::EnemyConversionMultplier},
                               ConfigField{"NeutralConversionMultiplier", &RemoteAIConfig::NeutralConversionMultiplier},
                               ConfigField{"MinimumPoint", &RemoteAIConfig::MinimumPoint},
                               ConfigField{"MaximumPoint", &RemoteAIConfig::MaximumPoint},
                               ConfigField{"ChangeSpeed", &RemoteAIConfig::ChangeSpeed},
                               ConfigField{"ChangeSpeedSpeedMult", &RemoteAIConfig::ChangeSpeedSpeedMult},
                               ConfigField{"LossScore", &RemoteAIConfig::LossScore},
                               ConfigField{"WinScore", &RemoteAIConfig::WinScore});
    }

    friend bool operator==(const RemoteAIConfig&, const RemoteAIConfig&) = default;
};

} // namespace game
