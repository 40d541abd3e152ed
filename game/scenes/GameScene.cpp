/*
 * Assembles the game scene in one pass: world, light and camera first, then the canvases, then the
 * managers under one inactive parent, and last the features. ScenePieces carries pointers from
 * step to step, so a step that reads a piece must come after the step that fills it. Nothing under
 * that parent wakes until the final call, which lets managers be wired to each other in the
 * meantime. Registration stores the options and repeats the whole build at every load.
 */
#include "game/scenes/GameScene.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ai/AdaptiveDifficultyController.h"
#include "game/arena/ObjectSpawnController.h"
#include "game/crowd/Autopilot.h"
#include "game/crowd/BountyUIManager.h"
#include "game/crowd/JoystickView.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/NovicePilot.h"
#include "game/crowd/VictimDetector.h"
#include "game/match/GameManager.h"
#include "game/match/IncrementalManager.h"
#include "game/match/IncrementalTopUpRvController.h"
#include "game/match/KillStreakBar.h"
#include "game/match/LevelMapsManager.h"
#include "game/progression/Migration.h"
#include "game/progression/TriggerManager.h"
#include "game/scenes/GameFeatures.h"
#include "game/scenes/SceneSteps.h"
#include "game/ui/BreakScreens.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/HudScreen.h"
#include "game/ui/OfferAutopilot.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradeAutopilot.h"

namespace game {
namespace {

// The sorting orders used below are 100 for loading, 50 for pause, 10 for home, 5 for the game and
// 4 and 3 for the indicators; a new canvas has to find its place among them.
engine::GameObject& MakeCanvas(engine::Scene& scene, const char* name, int sortingOrder)
{
    engine::GameObject& go = scene.CreateGameObject(name);
    go.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    // Laid out for a 1080 x 1920 phone; other windows scale it, halfway between their width and height.
    auto& scaler = go.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;
    return go;
}

engine::Text& MakeText(engine::Scene& scene, engine::GameObject& canvas, const char* text, int size)
{
    engine::GameObject& go = scene.CreateGameObject("Text", &canvas.transform());
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0, 0.15f};
    rect.anchorMax = {1, 0.3f};
    // With a zero size delta the rectangle is exactly its anchors: full width, and on the
    // 1920-unit reference height from 288 (0.15) to 576 (0.3).
    rect.sizeDelta = {0, 0};
    auto& label = go.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.fontStyle = engine::FontStyle::Bold;
    label.alignment = engine::TextAnchor::MiddleCenter;
    return label;
}

// An empty parent a feature's widgets go under, stretched over its share of the canvas.
engine::GameObject& MakeSlot(engine::Scene& scene, engine::GameObject& canvas, const char* name, engine::Vec2 min,
                             engine::Vec2 max)
{
    engine::GameObject& go = scene.CreateGameObject(name, &canvas.transform());
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.anchorMin = min;
    rect.anchorMax = max;
    rect.sizeDelta = {0, 0};
    return go;
}

// Needs steps::Managers to have run, as the parent is dereferenced unchecked. The parent is
// inactive at that point, so the returned component can still be wired before it wakes.
template <typename T>
T& AddManager(engine::Scene& scene, ScenePieces& pieces, const char* name)
{
    return scene.CreateGameObject(name, &pieces.managers->transform()).AddComponent<T>();
}

} // namespace

void BuildGameScene(engine::Scene& scene, const GameSceneOptions& options, const FeatureProcesses* features)
{
    // Local to this build: a callback that runs later must not hold a reference to it.
    ScenePieces pieces;
    steps::PhysicsWorld(scene);
    steps::Sun(scene);
    steps::CameraRig(scene, pieces);

    engine::GameObject& loading = MakeCanvas(scene, "LoadingScreen", 100);
    MakeText(scene, loading, "Loading...", 64);
    engine::GameObject& home = MakeCanvas(scene, "HomeCanvas", 10);
    // The returned row outlives this step's use of it: it is handed to the features below as their
    // place for home offers.
    engine::GameObject& homeOffers = HomeScreen::Build(scene, home);
    PauseMenu::Build(scene, MakeCanvas(scene, "PauseCanvas", 50));
    engine::GameObject& gameCanvas = MakeCanvas(scene, "GameCanvas", 5);
    JoystickView::Build(scene.CreateGameObject("Joystick", &gameCanvas.transform()));
    engine::GameObject& offscreen = MakeCanvas(scene, "OffscreenIndicatorCanvas", 4);
    engine::GameObject& onscreen = MakeCanvas(scene, "OnscreenIndicatorCanvas", 3);

    // The maps manager lives for the process: the first load keeps it, later loads' copies destroy themselves.
    LevelMapsManager::ForceMap(options.mapOverride);
    // Stands outside the Managers object, so its waking is not held back; the forced map therefore
    // has to be set on the line before.
    scene.CreateGameObject("LevelMapsManager").AddComponent<LevelMapsManager>();

    steps::Managers(scene, pieces);
    steps::Constants(scene, pieces);
    AddManager<TriggerManager>(scene, pieces, "TriggerManager");
    AddManager<Migration>(scene, pieces, "Migration");
    steps::CrowdServices(scene, pieces);
    AddManager<AdaptiveDifficultyController>(scene, pieces, "AdaptiveDifficultyController");
    steps::NavigationService(scene, pieces);
    steps::Clock(scene, pieces);
    steps::Bounty(scene, pieces);
    AddManager<BountyUIManager>(scene, pieces, "BountyUIManager").CreatePopUp(gameCanvas.transform());
    // Reads the camera rig's transform from pieces, so CameraRig must already have run.
    steps::Spawner(scene, pieces, options.populationScale);
    GameManager::EditorReferences canvases;
    canvases.homeCanvas = &home;
    canvases.gameCanvas = &gameCanvas;
    canvases.offscreenIndicatorCanvas = &offscreen;
    canvases.onscreenIndicatorCanvas = &onscreen;
    canvases.loadingScreen = &loading;
    steps::MatchController(scene, pieces, canvases);
    GameManager& match = *pieces.match;
    DebugOptions debug;
    // Either flag is enough: an autopilot run with a display also skips the home prompt.
    debug.StartOnMapLoaded = options.headless || options.autopilot;
    match.UseDebugOptions(debug);
    steps::TeamRegistry(scene, pieces);
    // The pickups' placement reads the leaders and the player's crowd through the team registry.
    ObjectSpawnController& pickups = AddManager<ObjectSpawnController>(scene, pieces, "ObjectSpawnController");
    // These three callbacks look the registry up at each call instead of capturing it, and answer
    // 0 or null when there is none, so they may be set while the registry is still asleep.
    pickups.references.leaderCount = [] {
        const MinionManager* registry = MinionManager::Instance();
        return registry ? registry->GetNbTeam() : 0;
    };
    pickups.references.leader = [](int teamId) -> engine::GameObject* {
        const MinionManager* registry = MinionManager::Instance();
        // Two lookups can fail here, the registry and the leader of that team; both end in null.
        const MinionLeader* leader = registry ? registry->GetLeader(teamId) : nullptr;
        return leader ? &leader->gameObject() : nullptr;
    };
    pickups.references.teamSize = [](int teamId) {
        const MinionManager* registry = MinionManager::Instance();
        return registry ? registry->GetTeamSize(teamId) : 0;
    };
    AddManager<VictimDetector>(scene, pieces, "VictimDetector");
    IncrementalManager& upgrades = AddManager<IncrementalManager>(scene, pieces, "IncrementalManager");
    AddManager<IncrementalTopUpRvController>(scene, pieces, "IncrementalTopUpRvController");
    AddManager<KillStreakBar>(scene, pieces, "KillStreakBar");
    // The results object it returns is kept for the features' context below.
    engine::GameObject* results = HudScreen::Build(scene, AddManager<UIManager>(scene, pieces, "UIManager"),
                                                   HudCanvases{&gameCanvas, &offscreen, &onscreen});
    BreakScreens::BuildHalfTime(scene);
    BreakScreens::BuildExtraTime(scene);
    // novicePilot counts only together with autopilot and picks one of two pilots. The offer and
    // upgrade autopilots come with either; the start chain's first step asks the latter to shop.
    if (options.autopilot) {
        if (options.novicePilot)
            AddManager<NovicePilot>(scene, pieces, "NovicePilot");
        else
            AddManager<Autopilot>(scene, pieces, "Autopilot");
        AddManager<OfferAutopilot>(scene, pieces, "OfferAutopilot");
        AddManager<UpgradeAutopilot>(scene, pieces, "UpgradeAutopilot");
    }

    // Also local to this call: a feature step that runs during the match must copy the pointers it
    // needs out of the context, not refer to the context itself.
    MatchContext context;
    // Without a match, BuildFeatures would still build the features but return before declaring
    // their steps.
    context.match = &match;
    context.teams = pieces.registry;
    context.upgrades = &upgrades;
    context.managers = pieces.managers;
    // On the 1080 x 1920 reference this slot is 864 units wide (0.8 of 1080) and about 115 high
    // (0.06 of 1920).
    context.hud.topBar = &MakeSlot(scene, gameCanvas, "TopBarSlot", {0.1f, 0.8f}, {0.9f, 0.86f});
    context.hud.sideColumn = &MakeSlot(scene, gameCanvas, "SideColumnSlot", {0.82f, 0.3f}, {1, 0.78f});
    context.hud.resultsRows = &MakeSlot(scene, gameCanvas, "ResultsRowsSlot", {0.1f, 0.12f}, {0.9f, 0.3f});
    context.hud.homeOffersRow = &homeOffers;
    context.hud.results = results;
    // Must follow MatchController, which declares the chains whose step names the features anchor
    // on, and precede the waking, so that managers added by features wake with the rest.
    BuildFeatures(scene, context, features);
    steps::WakeManagers(pieces);
}

void RegisterGameScene(const GameSceneOptions& options, const FeatureProcesses* features)
{
    // The options are copied into the callback, but features is captured as a bare pointer and
    // read again at every load.
    engine::SceneManager::Current().Register(kGameSceneIndex, "Game", [options, features](engine::Scene& scene) {
        BuildGameScene(scene, options, features);
    });
}

} // namespace game
