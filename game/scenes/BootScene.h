#pragma once
// Scene 0: the configuration loader and the SDK mediator. It waits for the SDK, then loads scene 1.

#include "game/config/SceneIndices.h"

namespace engine {
class Scene;
}

namespace game {

void BuildBootScene(engine::Scene& scene);
/// Registers the boot scene with the running engine's scene manager.
void RegisterBootScene();

} // namespace game
