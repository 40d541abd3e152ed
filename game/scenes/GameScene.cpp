#include "game/scenes/GameScene.h"

#include <memory>
#include <string>

#include "engine/audio/IAudio.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/CameraFollow.h"
#include "game/match/GameManager.h"
#include "game/match/LevelMapsManager.h"
#include "game/crowd/MinionManager.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/ai/AdaptiveDifficultyController.h"
#include "game/ai/IA.h"
#include "game/arena/Navigation.h"
#include "game/ai/AIDifficulty.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/GameConstants.h"
#include "game/boot/PersistenceController.h"
#include "game/crowd/Autopilot.h"
#include "game/crowd/BakedAnimationManager.h"
#include "game/crowd/BountyManager.h"
#include "game/crowd/BountyUIManager.h"
#include "game/crowd/EnrollFXPool.h"
#include "game/crowd/JoystickView.h"
#include "game/crowd/LeaderTemplate.h"
#include "game/crowd/PedestrianTemplate.h"
#include "game/crowd/VictimDetector.h"
#include "game/match/MatchReports.h"
#include "game/progression/TriggerManager.h"
#include "game/services/Nimbra.h"
#include "game/skins/Inventory.h"
#include "game/ui/MatchHudStandIn.h"
#include "game/ui/MatchScreensStandIn.h"

namespace game {
namespace {

// Camera rig: the camera stands behind and above the rig's origin (the player's leader) and looks down at it.
constexpr engine::Vec3 kCameraLocalPosition{0, 38, -28};
constexpr float kCameraPitch = 54;       // degrees below the horizon; aims the view's centre at the rig
constexpr float kCameraSmoothing = 8;    // 1/s: the rig closes 8/s of its distance to the leader
constexpr float kCrownHeight = 2.4f;     // metres above the leader's feet

// The 2D physics world of one load of the scene; it goes with the scene, after every collider (it is the
// first object made, so the last destroyed).
class PhysicsWorldHolder : public engine::Component {
public:
    PhysicsWorldHolder() : _world(std::make_unique<engine::PhysicsWorld2D>())
    {
        _world->SetLayerCollisionMatrix(engine::LayerCollisionMatrix::Game());
    }

private:
    std::unique_ptr<engine::PhysicsWorld2D> _world;
};

// The home screen's stand-in: any tap, click, Space or gamepad button starts the match.
class TapToPlay : public engine::Component {
public:
    void Update() override
    {
        GameManager* match = GameManager::Instance();
        if (!match || !match->IsOnHome() || !match->MapLoaded())
            return;
        bool pressed = !engine::Input::Taps().empty() || engine::Input::KeyPressed(engine::Key::Space) ||
                       engine::Input::KeyPressed(engine::Key::Enter);
        for (int b = 0; b < static_cast<int>(engine::GamepadButton::Count) && !pressed; ++b)
            pressed = engine::Input::ButtonPressed(static_cast<engine::GamepadButton>(b));
        if (pressed)
            match->GameStart();
    }
};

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
    rect.sizeDelta = {0, 0};
    auto& label = go.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.fontStyle = engine::FontStyle::Bold;
    label.alignment = engine::TextAnchor::MiddleCenter;
    return label;
}

engine::GameObject& MakeCrown(engine::Scene& scene)
{
    static std::shared_ptr<engine::Material> gold = std::make_shared<engine::Material>(engine::Color::White(), "crown");
    engine::GameObject& crown = scene.CreateGameObject("Crown");
    engine::GameObject& mesh = scene.CreateGameObject("CrownMesh", &crown.transform());
    mesh.transform().SetLocalPosition({0, kCrownHeight, 0});
    mesh.transform().SetLocalScale(engine::Vec3::One() * 1.6f);
    mesh.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get("crown"), gold);
    crown.AddComponent<CameraFollow>(); // snaps to the leader the spawner gives it, every late frame
    return crown;
}

template <typename T>
T& AddManager(engine::Scene& scene, engine::GameObject& parent, const char* name)
{
    return scene.CreateGameObject(name, &parent.transform()).AddComponent<T>();
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active)
{
    if (engine::GameObject* o = object.Get())
        o->SetActive(active);
}

void DestroyObject(const engine::Ref<engine::GameObject>& object)
{
    if (engine::GameObject* o = object.Get())
        o->Destroy();
}

void PlaySound(const char* name)
{
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->Play(name);
}

} // namespace

void DeclareMatchChains(GameManager& match)
{
    // The chains belong to the match, so their steps may hold it. Every step looks its manager up when it
    // runs and does nothing when the scene has none.
    MatchChain<>& start = match.StartChain();
    start.Add("cross promotion", [] { Nimbra::HideCrossPromo(); });
    start.Add("canvases", [&match] {
        const GameManager::EditorReferences& refs = match.references;
        SetActive(refs.gameCanvas, true);
        DestroyObject(refs.skinCanvas);
        DestroyObject(refs.debugCanvas);
        DestroyObject(refs.homeCanvas);
        SetActive(refs.offscreenIndicatorCanvas, true);
        SetActive(refs.onscreenIndicatorCanvas, true);
        if (match.HideUI)
            if (engine::GameObject* canvas = refs.gameCanvas.Get())
                for (engine::Transform* child : canvas->transform().children())
                    if (child->gameObject().name != "Joystick")
                        child->gameObject().SetActive(false);
    });
    start.Add("team colours", [] {
        if (MinionManager* registry = MinionManager::Instance())
            registry->GenerateColors();
    });
    start.Add(std::string(GameManager::kEnterGame));
    start.Add("start report", [] { MatchReports::Started(); });
    start.Add("opponent crowds", [] {
        if (MinionManager* registry = MinionManager::Instance())
            registry->InitAdditionalMinionsForIA();
    });
    start.Add("victim detection", [] {
        if (VictimDetector* victims = VictimDetector::Instance())
            victims->StartSchedule();
    });
    start.Add("kill count", [&match] { match.KillCount = 0; });
    start.Add("camera lock", [&match] {
        if (match.LockCamera)
            if (CameraFollow* follow = match.references.cameraFollow.Get())
                follow->SetEnabled(false);
    });
    start.Add("bounty", [] {
        const ABTestLoader* loader = ABTestLoader::Instance();
        if (loader && loader->BountyConfig.BountyEnabled)
            if (BountyManager* bounty = BountyManager::Instance())
                bounty->SetBounty();
    });
    start.Add("opponent leaders", [] {
        if (MinionManager* registry = MinionManager::Instance())
            registry->EnableOpponentLeaderMovement();
    });

    MatchChain<bool>& end = match.EndChain();
    end.Add("clock", [](bool) {
        const ABTestLoader* loader = ABTestLoader::Instance();
        if (loader && loader->ItemConfig.UsePopulation)
            if (TimerManager* timer = TimerManager::Instance())
                timer->PauseGame();
    });
    end.Add("final scores", [](bool) {
        if (MinionManager* registry = MinionManager::Instance()) {
            registry->SetFinalScoreList();
            registry->EnableOffscreenIndicator(false);
        }
    });
    end.Add(std::string(GameManager::kEnterGameOver));
    end.Add(std::string(GameManager::kResults));
    end.Add("indicator canvases", [&match](bool) {
        SetActive(match.references.offscreenIndicatorCanvas, false);
        SetActive(match.references.onscreenIndicatorCanvas, false);
    });
    end.Add("matches played", [](bool dead) {
        PersistenceController& persistence = PersistenceController::Instance();
        if (!dead)
            persistence.SetGamesWon(persistence.GamesWon() + 1);
        persistence.SetTotalGamesPlayed(persistence.TotalGamesPlayed() + 1);
        persistence.Save();
    });

    MatchChain<bool>& results = match.ResultsChain();
    results.Add(std::string(GameManager::kEndPosition));
    results.Add("adaptive difficulty", [&match](bool dead) {
        if (AdaptiveDifficultyController* difficulty = AdaptiveDifficultyController::Instance())
            difficulty->OnPlayerFinish(match.EndPosition, dead);
    });
    results.Add(std::string(GameManager::kProgress));
    results.Add(std::string(GameManager::kResultsScreen));

    MatchChain<bool>& progress = match.ProgressChain();
    progress.Add("sounds", [](bool dead) {
        if (dead) {
            PlaySound("KillPlayer");
        } else {
            PlaySound("Win");
            PlaySound("Whistle");
        }
    });
    progress.Add("katamari", [&match](bool) { match.CancelKatamari(); });
    progress.Add(std::string(GameManager::kExperience));
    progress.Add("AI streaks", [](bool) {
        if (ABTestLoader* loader = ABTestLoader::Instance()) {
            const MinionManager* registry = MinionManager::Instance();
            const double score = (registry ? registry->GetTeamSize(1) : 0) + 1;
            AIDifficulty::RecordMatchScore(loader->AIConfig, score);
        }
    });
    progress.Add("history", [&match](bool) {
        if (!match.ProgressiveIA)
            return;
        for (int i = 5; i > 1; --i)
            engine::Preferences::SetInt("HistoryScore" + std::to_string(i),
                                        engine::Preferences::GetInt("HistoryScore" + std::to_string(i - 1), 0));
        engine::Preferences::SetInt("HistoryScore1", match.EndPosition == 1 ? 1 : -1);
    });
}

void BuildGameScene(engine::Scene& scene, const GameSceneOptions& options)
{
    scene.CreateGameObject("PhysicsWorld").AddComponent<PhysicsWorldHolder>();

    engine::GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({55, 35, 0});
    sun.AddComponent<engine::Light>();

    engine::GameObject& rig = scene.CreateGameObject("CamParent");
    CameraFollow& follow = rig.AddComponent<CameraFollow>();
    follow.smoothing = kCameraSmoothing;
    engine::GameObject& cameraObject = scene.CreateGameObject("Main Camera", &rig.transform());
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetLocalPosition(kCameraLocalPosition);
    cameraObject.transform().SetLocalRotation(engine::Quat::AngleAxis(kCameraPitch, engine::Vec3::Right()));
    engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 600;

    engine::GameObject& loading = MakeCanvas(scene, "LoadingScreen", 100);
    MakeText(scene, loading, "Loading...", 64);
    engine::GameObject& home = MakeCanvas(scene, "HomeCanvas", 10);
    MakeText(scene, home, "Tap to play", 80);
    if (!options.headless)
        home.AddComponent<TapToPlay>();
    engine::GameObject& gameCanvas = MakeCanvas(scene, "GameCanvas", 5);
    JoystickView::Build(scene.CreateGameObject("Joystick", &gameCanvas.transform()));
    engine::GameObject& offscreen = MakeCanvas(scene, "OffscreenIndicatorCanvas", 4);
    engine::GameObject& onscreen = MakeCanvas(scene, "OnscreenIndicatorCanvas", 3);

    // The maps manager lives for the process: the first load keeps it, later loads' copies destroy themselves.
    LevelMapsManager::ForcedMapName = options.mapOverride;
    scene.CreateGameObject("LevelMapsManager").AddComponent<LevelMapsManager>();

    // Managers are wired while their object is inactive and wake together, in this order, once it activates.
    engine::GameObject& managers = scene.CreateGameObject("Managers");
    managers.SetActive(false);
    AddManager<GameConstants>(scene, managers, "GameConstants");
    AddManager<TriggerManager>(scene, managers, "TriggerManager");
    AddManager<Inventory>(scene, managers, "Inventory");
    AddManager<BakedAnimationManager>(scene, managers, "BakedAnimationManager");
    AddManager<EnrollFXPool>(scene, managers, "EnrollFXPool");
    AddManager<AdaptiveDifficultyController>(scene, managers, "AdaptiveDifficultyController");
    AddManager<Navigation>(scene, managers, "Navigation");
    AddManager<TimerManager>(scene, managers, "TimerManager");
    AddManager<BountyManager>(scene, managers, "BountyManager");
    AddManager<BountyUIManager>(scene, managers, "BountyUIManager").CreatePopUp(gameCanvas.transform());

    SpawnManager& spawner = AddManager<SpawnManager>(scene, managers, "SpawnManager");
    spawner.references.minionPrefab = [](engine::Scene& s) -> engine::GameObject& {
        return PedestrianTemplate::Create(s);
    };
    spawner.references.leaderPrefab = [](engine::Scene& s) -> engine::GameObject& {
        return LeaderTemplate::Create(s, nullptr,
                                      [](engine::GameObject& go) -> engine::Component& { return go.AddComponent<IA>(); });
    };
    spawner.references.crownPrefab = [](engine::Scene& s) -> engine::GameObject& { return MakeCrown(s); };
    spawner.references.camParent = &rig.transform();
    spawner.populationScale = options.populationScale;

    GameManager& match = AddManager<GameManager>(scene, managers, "GameManager");
    match.references.mainCamera = &camera;
    match.references.cameraFollow = &follow;
    match.references.homeCanvas = &home;
    match.references.gameCanvas = &gameCanvas;
    match.references.offscreenIndicatorCanvas = &offscreen;
    match.references.onscreenIndicatorCanvas = &onscreen;
    match.references.loadingScreen = &loading;
    match.StartOnMapLoaded = options.headless || options.autopilot;
    DeclareMatchChains(match);

    AddManager<MinionManager>(scene, managers, "MinionManager");
    AddManager<VictimDetector>(scene, managers, "VictimDetector");
    AddManager<MatchScreensStandIn>(scene, managers, "MatchScreensStandIn");
    MatchHudStandIn::Build(scene);
    if (options.autopilot)
        AddManager<Autopilot>(scene, managers, "Autopilot");
    managers.SetActive(true);
}

void RegisterGameScene(const GameSceneOptions& options)
{
    engine::SceneManager::Current().Register(kGameSceneIndex, "Game",
                                             [options](engine::Scene& scene) { BuildGameScene(scene, options); });
}

} // namespace game
