/*
 * Holds the building blocks that scenes are put together from, and a table of small named scenes
 * made of the same blocks. Each block creates objects and, where others need them, leaves pointers
 * in ScenePieces for later blocks to read. Managers gather under an inactive parent, get their
 * references while asleep, and start together when WakeManagers activates it. The order of calls
 * therefore matters twice: for which pointers are already filled, and for the order of waking.
 */
#include "game/scenes/SceneSteps.h"
#include "game/config/GameLayers.h"

#include <memory>

#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/ai/IA.h"
#include "game/arena/Navigation.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/BakedAnimationManager.h"
#include "game/crowd/BountyManager.h"
#include "game/crowd/EnrollFXPool.h"
#include "game/crowd/LeaderTemplate.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/PedestrianTemplate.h"
#include "game/match/CameraFollow.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/scenes/GameScene.h"
#include "game/skins/Inventory.h"

namespace game {
namespace {

// Height and distance belong with the pitch: atan(38 / 28) is about 53.6 degrees, so 54 looks
// almost straight at the rig, from about 47 m away. Changing one without the others moves the
// leader off the view's centre.
constexpr engine::Vec3 kCameraLocalPosition{0, 38, -28};
constexpr float kCameraPitch = 54;    // degrees below the horizon; aims the view's centre at the rig
constexpr float kCameraSmoothing = 8; // 1/s: the rig closes 8/s of its distance to the leader
constexpr float kCrownHeight = 2.4f;  // metres above the leader's feet
constexpr float kCrownScale = 2.6f;   // the mesh is 0.6 m across: 1.6 m reads as a crown from the camera's 38 m

// With plain cosine shading, a roof under a sun 55 degrees high gets 0.82 of its light: red 1.0 x
// 0.8 x 0.82 + 0.40 is about 1.06, green about 1.02 and blue about 1.02. Change these three values
// together to keep that balance.
constexpr engine::Color kSunColor{1.0f, 0.85f, 0.64f}; // warm key light
constexpr float kSunIntensity = 0.8f;
constexpr engine::Color kSkyAmbient{0.40f, 0.46f, 0.60f}; // cool fill, on every face alike

// The 2D physics world of one load of the scene; it goes with the scene, after every collider (it is the first
// object made, so the last destroyed).
class PhysicsWorldHolder : public engine::Component {
public:
    PhysicsWorldHolder() : _world(std::make_unique<engine::PhysicsWorld2D>())
    {
        // Set in the constructor, so the collision rules are in place before a collider can be
        // added to the scene.
        _world->SetLayerCollisionMatrix(GameCollisionMatrix());
    }

private:
    std::unique_ptr<engine::PhysicsWorld2D> _world;
};

engine::GameObject& MakeCrown(engine::Scene& scene)
{
    // Made at the first crown and then shared by all crowns for the life of the process; a change
    // to this material would show on every one of them.
    static std::shared_ptr<engine::Material> gold = std::make_shared<engine::Material>(engine::Color::White(), "crown");
    engine::GameObject& crown = scene.CreateGameObject("Crown");
    engine::GameObject& mesh = scene.CreateGameObject("CrownMesh", &crown.transform());
    // The height sits on the child because CameraFollow moves the parent, and an offset stored
    // there would be overwritten. The scale is on the child too, so it enlarges the mesh without
    // stretching the 2.4 m offset.
    mesh.transform().SetLocalPosition({0, kCrownHeight, 0});
    mesh.transform().SetLocalScale(engine::Vec3::One() * kCrownScale);
    mesh.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get("crown"), gold);
    crown.AddComponent<CameraFollow>(); // snaps to the leader the spawner gives it, every late frame
    return crown;
}

template <typename T>
T& AddManager(engine::Scene& scene, ScenePieces& pieces, const char* name)
{
    // Creates the group on demand, so a step also works in a scene that never called Managers;
    // such a scene still has to call WakeManagers.
    if (!pieces.managers)
        steps::Managers(scene, pieces);
    return scene.CreateGameObject(name, &pieces.managers->transform()).AddComponent<T>();
}

} // namespace

namespace steps {

void PhysicsWorld(engine::Scene& scene) { scene.CreateGameObject("PhysicsWorld").AddComponent<PhysicsWorldHolder>(); }

// The key light is an object of the scene, while the ambient fill is written to the current render
// settings.
void Sun(engine::Scene& scene)
{
    engine::GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({55, 35, 0});
    // A warm afternoon sun over a cool sky: faces turned from the sun fall blue-grey, faces towards it glow,
    // and a roof facing up gets about as much as before (the two together near white), so colours keep.
    engine::Light& light = sun.AddComponent<engine::Light>();
    light.color = kSunColor;
    light.intensity = kSunIntensity;
    engine::RenderSettings::Current().ambientLight = kSkyAmbient;
}

// The rig follows and the camera hangs from it at a fixed offset, so smoothing moves the view
// without turning it. Spawner and MatchController copy the pointers stored at the end, and get
// null ones if they run first.
void CameraRig(engine::Scene& scene, ScenePieces& pieces)
{
    engine::GameObject& rig = scene.CreateGameObject("CamParent");
    CameraFollow& follow = rig.AddComponent<CameraFollow>();
    CameraFollow::Settings following;
    following.smoothing = kCameraSmoothing;
    follow.Configure(following);
    engine::GameObject& cameraObject = scene.CreateGameObject("Main Camera", &rig.transform());
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetLocalPosition(kCameraLocalPosition);
    cameraObject.transform().SetLocalRotation(engine::Quat::AngleAxis(kCameraPitch, engine::Vec3::Right()));
    engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 600;
    // Clears one layer's bit and leaves the rest of the default mask as it was.
    camera.cullingMask &= ~engine::LayerMask::Bit(Layers::kUIModel); // drawn by their own cameras only
    pieces.camParent = &rig.transform();
    pieces.cameraFollow = &follow;
    pieces.camera = &camera;
}

// Placed outside the Managers group, so it does not wait for WakeManagers.
void ConfigurationLoader(engine::Scene& scene, ScenePieces& pieces)
{
    pieces.loader = &scene.CreateGameObject("ABTestLoader").AddComponent<ABTestLoader>();
}

void Managers(engine::Scene& scene, ScenePieces& pieces)
{
    // Managers are wired while their object is inactive and wake together, in the order they were added.
    pieces.managers = &scene.CreateGameObject("Managers");
    // Must happen before the first manager is added, or that manager could wake before its
    // references are set. A second call starts a new group and repoints pieces.managers; the
    // earlier group stays in the scene but can no longer be woken through pieces.
    pieces.managers->SetActive(false);
}

void Constants(engine::Scene& scene, ScenePieces& pieces)
{
    pieces.constants = &AddManager<GameConstants>(scene, pieces, "GameConstants");
}

void CrowdServices(engine::Scene& scene, ScenePieces& pieces)
{
    pieces.inventory = &AddManager<Inventory>(scene, pieces, "Inventory");
    pieces.baked = &AddManager<BakedAnimationManager>(scene, pieces, "BakedAnimationManager");
    // Not recorded in pieces, unlike the two before it.
    AddManager<EnrollFXPool>(scene, pieces, "EnrollFXPool");
}

void TeamRegistry(engine::Scene& scene, ScenePieces& pieces)
{
    pieces.registry = &AddManager<MinionManager>(scene, pieces, "MinionManager");
}

void NavigationService(engine::Scene& scene, ScenePieces& pieces)
{
    pieces.navigation = &AddManager<Navigation>(scene, pieces, "Navigation");
}

void Clock(engine::Scene& scene, ScenePieces& pieces)
{
    pieces.timer = &AddManager<TimerManager>(scene, pieces, "TimerManager");
}

void Bounty(engine::Scene& scene, ScenePieces& pieces)
{
    pieces.bounty = &AddManager<BountyManager>(scene, pieces, "BountyManager");
}

void Spawner(engine::Scene& scene, ScenePieces& pieces, float populationScale)
{
    SpawnManager& spawner = AddManager<SpawnManager>(scene, pieces, "SpawnManager");
    SpawnManager::EditorReferences references;
    // The templates are passed as functions that take the scene at spawn time, so no template
    // object has to exist in the scene beforehand.
    references.minionPrefab = [](engine::Scene& s) -> engine::GameObject& { return PedestrianTemplate::Create(s); };
    references.leaderPrefab = [](engine::Scene& s) -> engine::GameObject& {
        // The last argument supplies the component that steers the leader, here IA.
        return LeaderTemplate::Create(
            s, nullptr, [](engine::GameObject& go) -> engine::Component& { return go.AddComponent<IA>(); });
    };
    references.crownPrefab = [](engine::Scene& s) -> engine::GameObject& { return MakeCrown(s); };
    // Null when CameraRig has not run, as in the "leader" scenario. It has to be set before Wire
    // receives the references.
    references.camParent = pieces.camParent;
    spawner.Wire(references);
    spawner.SetPopulationScale(populationScale);
    pieces.spawner = &spawner;
}

// Takes the references by value and fills in the camera fields itself, so callers give just the
// canvases, or nothing at all in scenes without a screen.
void MatchController(engine::Scene& scene, ScenePieces& pieces, GameManager::EditorReferences references)
{
    GameManager& match = AddManager<GameManager>(scene, pieces, "GameManager");
    references.mainCamera = pieces.camera;
    references.cameraFollow = pieces.cameraFollow;
    match.Wire(references);
    // Declared here so that features built later find the step names. The steps look up their
    // managers when they run, which is why the team registry may be added after this.
    DeclareMatchChains(match);
    pieces.match = &match;
}

// Call it last: managers added to the group afterwards are no longer held asleep. Does nothing
// when no group was made.
void WakeManagers(ScenePieces& pieces)
{
    if (pieces.managers)
        pieces.managers->SetActive(true);
}

} // namespace steps

const std::vector<Scenario>& Scenarios()
{
    // Built at the first call and never changed, so pointers to its entries stay valid.
    static const std::vector<Scenario> all{
        {"empty", "a physics world and nothing else",
         [](engine::Scene& scene, ScenePieces&) { steps::PhysicsWorld(scene); }},
        {"crowd", "the crowd alone: registry, animations, skins and join effects",
         [](engine::Scene& scene, ScenePieces& p) {
             steps::PhysicsWorld(scene);
             steps::Managers(scene, p);
             steps::Constants(scene, p);
             steps::CrowdServices(scene, p);
             steps::TeamRegistry(scene, p);
             steps::WakeManagers(p);
         }},
        {"steering", "the crowd and the match clock, for opponents' steering",
         [](engine::Scene& scene, ScenePieces& p) {
             steps::PhysicsWorld(scene);
             steps::Managers(scene, p);
             steps::Constants(scene, p);
             steps::CrowdServices(scene, p);
             steps::Clock(scene, p);
             steps::TeamRegistry(scene, p);
             steps::WakeManagers(p);
         }},
        {"leader", "leaders with their match: loader, crowd, navigation, clock, bounty, spawner and controller",
         [](engine::Scene& scene, ScenePieces& p) {
             steps::PhysicsWorld(scene);
             steps::ConfigurationLoader(scene, p);
             steps::Managers(scene, p);
             steps::Constants(scene, p);
             steps::CrowdServices(scene, p);
             steps::NavigationService(scene, p);
             steps::Clock(scene, p);
             steps::Bounty(scene, p);
             steps::Spawner(scene, p);
             // No canvases are given, and the chains' canvas steps skip references that are empty.
             steps::MatchController(scene, p);
             steps::TeamRegistry(scene, p);
             steps::WakeManagers(p);
         }},
        {"spawn", "the crowd and navigation awake, the spawner wired and left asleep for a map to be given",
         [](engine::Scene& scene, ScenePieces& p) {
             steps::PhysicsWorld(scene);
             steps::CameraRig(scene, p);
             steps::Managers(scene, p);
             steps::Constants(scene, p);
             steps::CrowdServices(scene, p);
             steps::NavigationService(scene, p);
             steps::TeamRegistry(scene, p);
             // Wakes the first group while pieces.managers still points to it; the next line
             // replaces that pointer.
             steps::WakeManagers(p);
             steps::Managers(scene, p); // a second group: the spawner wakes when its map is in place
             // Lands in the second group, which is still inactive when the scenario ends. The
             // caller supplies the map and then calls WakeManagers again.
             steps::Spawner(scene, p);
         }},
    };
    return all;
}

// Compares whole names, case included, and returns null for an unknown one. The result points into
// the static table, so the caller must not free it.
const Scenario* FindScenario(std::string_view name)
{
    for (const Scenario& s : Scenarios())
        if (s.name == name)
            return &s;
    return nullptr;
}

} // namespace game
