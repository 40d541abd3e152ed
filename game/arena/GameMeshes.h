#pragma once
// The game's own meshes: the crown, the katamari ball, the coin and the key, registered by name with the
// engine's mesh library, and the meshes that dress the maps, read from assets/meshes/world.json. Registering
// twice is harmless.

namespace game {

void RegisterGameMeshes();

} // namespace game
