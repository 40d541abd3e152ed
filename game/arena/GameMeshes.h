#pragma once
// The game's own meshes: the crown, the katamari ball, the coin and the key, registered by name with the
// engine's mesh library. Registering twice is harmless.

namespace game {

void RegisterGameMeshes();

} // namespace game
