#pragma once
// The build indices the game's scenes are registered under. Loading an index that nothing registered falls back
// to the game scene.

namespace game {

constexpr int kBootSceneIndex = 0;
constexpr int kGameSceneIndex = 1;
constexpr int kLobbySceneIndex = 2;

} // namespace game
