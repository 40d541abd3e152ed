#pragma once
// The named steps every scene of the game is built from. The game scene's builder is a list of them, and so is
// each scenario: a smaller scene made of the same steps, which tests check, benchmarks measure and
// `throng --scenario NAME` shows in a window. A step adds its objects to the scene and records what it made
// in ScenePieces, so later steps (and tests) can wire to them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/match/GameManager.h"

namespace engine {
class Camera;
class GameObject;
class Scene;
class Transform;
} // namespace engine

namespace game {

class ABTestLoader;
class BakedAnimationManager;
class BountyManager;
class CameraFollow;
class GameConstants;
class GameManager;
class InventoryManager;
class MinionManager;
class Navigation;
class SpawnManager;
class TimerManager;

/// What the steps made. Null where the scene has no such piece.
struct ScenePieces {
    engine::GameObject* managers = nullptr; // parent of the managers; wired while inactive, woken by WakeManagers
    engine::Transform* camParent = nullptr;
    CameraFollow* cameraFollow = nullptr;
    engine::Camera* camera = nullptr;
    ABTestLoader* loader = nullptr;
    GameConstants* constants = nullptr;
    MinionManager* registry = nullptr;
    BakedAnimationManager* baked = nullptr;
    InventoryManager* inventory = nullptr;
    Navigation* navigation = nullptr;
    TimerManager* timer = nullptr;
    BountyManager* bounty = nullptr;
    SpawnManager* spawner = nullptr;
    GameManager* match = nullptr;
};

namespace steps {

/// The 2D physics world of this load of the scene, with the game's layers; the first object, so the last to go.
void PhysicsWorld(engine::Scene& scene);
void Sun(engine::Scene& scene);
/// The camera rig: the camera stands behind and above the rig's origin (the player's leader) and looks at it.
void CameraRig(engine::Scene& scene, ScenePieces& pieces);
/// The configuration loader alone on its object, as the boot scene makes it (scenarios without a boot scene).
void ConfigurationLoader(engine::Scene& scene, ScenePieces& pieces);
/// The inactive parent the managers are added under.
void Managers(engine::Scene& scene, ScenePieces& pieces);
void Constants(engine::Scene& scene, ScenePieces& pieces);
/// What crowds are drawn and dressed with: skins, baked animations and the join effects.
void CrowdServices(engine::Scene& scene, ScenePieces& pieces);
/// The team registry. Its update steps the physics world, so where it stands in the list decides what runs
/// before and after the step.
void TeamRegistry(engine::Scene& scene, ScenePieces& pieces);
void NavigationService(engine::Scene& scene, ScenePieces& pieces);
void Clock(engine::Scene& scene, ScenePieces& pieces);
void Bounty(engine::Scene& scene, ScenePieces& pieces);
/// The spawner with the pedestrian, leader (opponents steered by IA) and crown templates.
void Spawner(engine::Scene& scene, ScenePieces& pieces, float populationScale = 1);
/// The match controller, with the game's start and end chains declared on it; wired with those references
/// (the scene's canvases) and the camera rig.
void MatchController(engine::Scene& scene, ScenePieces& pieces, GameManager::EditorReferences references = {});
/// Activates the managers' parent: they awake together, in the order they were added.
void WakeManagers(ScenePieces& pieces);

} // namespace steps

/// A scenario: a named scene made of the steps above.
struct Scenario {
    std::string name;
    std::string description;
    std::function<void(engine::Scene&, ScenePieces&)> build;
};

/// Every scenario, in a stable order.
const std::vector<Scenario>& Scenarios();
/// The scenario of that name, or null.
const Scenario* FindScenario(std::string_view name);

} // namespace game
