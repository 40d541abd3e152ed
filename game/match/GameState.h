#pragma once

namespace game {

/// The match state of the game scene.
enum class STATES { HOME = 0, GAME = 1, GAMEOVER = 2 };

} // namespace game
