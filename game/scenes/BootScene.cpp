/*
 * Fills the boot scene with three objects: the SDK mediator, the configuration loader, which
 * receives the overrides, and the restart manager. Registering only hands over the builder; the
 * objects are made when it runs.
 */
#include "game/scenes/BootScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/boot/ABTestLoader.h"
#include "game/match/RestartManager.h"
#include "game/services/NimbraMediator.h"

namespace game {

void BuildBootScene(engine::Scene& scene, const ConfigOverrides& overrides)
{
    // The mediator first: the loader's subscription then finds the SDK's pump already in place.
    scene.CreateGameObject("NimbraMediator").AddComponent<NimbraMediator>();
    scene.CreateGameObject("ABTestLoader").AddComponent<ABTestLoader>().overrides = overrides;
    scene.CreateGameObject("RestartManager").AddComponent<RestartManager>();
}

void RegisterBootScene(const ConfigOverrides& overrides)
{
    // The lambda holds its own copy of the overrides, since the caller's may be gone when it runs.
    engine::SceneManager::Current().Register(kBootSceneIndex, "Boot",
                                             [overrides](engine::Scene& scene) { BuildBootScene(scene, overrides); });
}

} // namespace game
