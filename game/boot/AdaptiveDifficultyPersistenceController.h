#pragma once
// The adaptive difficulty level, in the engine's preference store under "Marlux_AdaptiveDifficulty_<name>".

#include <string>

#include "game/boot/AbstractPersistenceController.h"

namespace game {

class AdaptiveDifficultyPersistenceController final : public AbstractPersistenceController {
public:
    std::string KeyPrefix() const override { return "AdaptiveDifficulty"; }
};

} // namespace game
