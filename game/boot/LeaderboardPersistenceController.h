#pragma once
// The leaderboard's stored rank, score and country, in the engine's preference store under
// "Marlux_Marlux_Leaderboard_<name>". The leaderboard feature adds its typed properties here.

#include <string>

#include "game/boot/AbstractPersistenceController.h"

namespace game {

class LeaderboardPersistenceController final : public AbstractPersistenceController {
public:
    std::string KeyPrefix() const override { return "Marlux_Leaderboard"; }
};

} // namespace game
