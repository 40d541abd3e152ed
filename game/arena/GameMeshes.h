#pragma once
// The game's own meshes: the crown, the katamari ball, the coin, the key and the referee (a person of the
// crowd's make in a striped shirt, baked with its counting gesture), registered by name with the engine's mesh
// library, and the meshes that dress the maps, read from assets/meshes/world.json. Registering twice is harmless.

namespace game {

/// The referee's baked cycles: "count" raises the right arm and chops it down on each of five "beat" events a
/// second apart (the first at 0), whistle in mouth; "idle" stands after it.
inline constexpr const char* kRefereeMesh = "referee";
inline constexpr const char* kRefereeCount = "count";
inline constexpr const char* kRefereeIdle = "idle";
inline constexpr const char* kRefereeBeat = "beat";

void RegisterGameMeshes();

} // namespace game
