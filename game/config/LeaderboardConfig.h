#pragma once
// The generated global leaderboard (remote).

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct LeaderboardConfig {
    static constexpr std::string_view kTypeName = "LeaderboardConfig";

    bool isEnabled = false;                      // master switch
    int gamesWonUntilNumberOne = 30;             // levels of the climb table
    int rankDecreaseOnAppOpenWhenNumberOne = 15; // places lost at the first showing after a launch when first
    int startRank = 15000;                       // the player's rank index at the first showing
    int firstTimeAppearance = 0;                 // matches played before the leaderboard is used

    static constexpr auto Fields()
    {
        return std::make_tuple(
            ConfigField{"isEnabled", &LeaderboardConfig::isEnabled},
            ConfigField{"gamesWonUntilNumberOne", &LeaderboardConfig::gamesWonUntilNumberOne},
            ConfigField{"rankDecreaseOnAppOpenWhenNumberOne", &LeaderboardConfig::rankDecreaseOnAppOpenWhenNumberOne},
            ConfigField{"startRank", &LeaderboardConfig::startRank},
            ConfigField{"firstTimeAppearance", &LeaderboardConfig::firstTimeAppearance});
    }

    friend bool operator==(const LeaderboardConfig&, const LeaderboardConfig&) = default;
};

} // namespace game
