#pragma once
// The keys, buttons and pointer phases the engine tracks. Back ends translate their own codes into these.

#include <cstdint>

namespace engine {

enum class Key : uint8_t { Space, Escape, F11, F12, F3, Enter, W, A, S, D, Up, Down, Left, Right, Backspace, Count };

enum class GamepadButton : uint8_t { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Count };

enum class PointerPhase : uint8_t { Down, Move, Up };

} // namespace engine
