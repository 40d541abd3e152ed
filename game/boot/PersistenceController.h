#pragma once
// Matches played and won, in the engine's preference store under "Marlux_Marlux_Optimisation_<name>".
// Several features switch on once TotalGamesPlayed reaches a configured count.

#include <string>

#include "game/boot/AbstractPersistenceController.h"

namespace game {

class PersistenceController final : public AbstractPersistenceController {
public:
    static PersistenceController& Instance();

    std::string KeyPrefix() const override { return "Marlux_Optimisation"; }

    int GamesWon() const { return GetInt("GamesWon", 0); }
    void SetGamesWon(int value) const { SetInt("GamesWon", value); }
    int TotalGamesPlayed() const { return GetInt("TotalGamesPlayed", 0); }
    void SetTotalGamesPlayed(int value) const { SetInt("TotalGamesPlayed", value); }
};

} // namespace game
