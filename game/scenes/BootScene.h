#pragma once
// Scene 0: the configuration loader and the SDK mediator. It waits for the SDK, then loads scene 1.

#include "game/boot/ConfigOverrides.h"
#include "game/config/SceneIndices.h"

namespace engine {
class Scene;
}

namespace game {

void BuildBootScene(engine::Scene& scene, const ConfigOverrides& overrides = {});
/// Registers the boot scene with the running engine's scene manager; its loader applies `overrides`.
void RegisterBootScene(const ConfigOverrides& overrides = {});

} // namespace game
