#include "game/match/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/IAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/OptimisationHelper.h"
#include "engine/scene/SceneManager.h"
#include "game/match/CameraFollow.h"
#include "game/match/HudFace.h"
#include "game/config/SceneIndices.h"
#include "game/match/LevelMapsManager.h"
#include "game/crowd/MinionManager.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/ai/AIDifficulty.h"
#include "game/arena/ObjectSpawnController.h"
#include "game/boot/Config.h"
#include "game/config/AdTriggersConfig.h"
#include "game/config/BountyConfig.h"
#include "game/config/GeneralConfig.h"
#include "game/config/GeneralOptimisationConfig.h"
#include "game/config/ItemsConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/NewMapsConfig.h"
#include "game/config/RemoteAIConfig.h"
#include "game/config/SoundConfig.h"
#include "game/config/StarsConfig.h"
#include "game/config/StartBiggerGameOver.h"
#include "game/config/ThreeSkullConfig.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"
#include "game/boot/PersistenceController.h"
#include "game/crowd/BountyManager.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/VictimDetector.h"
#include "game/services/Nimbra.h"

namespace game {
namespace {

constexpr float kZoomTweenSeconds = 0.25f;
constexpr float kZoomCrowdForFullZoom = 1500;
constexpr int kMaxRank = 14;
constexpr float kKatamariSpeedFactor = 1.2f;
constexpr float kKatamariIterationSeconds = 3;
constexpr float kHapticStrength = 0.25f;
constexpr float kHapticSeconds = 0.04f;

// The ground is the world's x/z plane with y up, so the zoomed-out pose stands above and behind the rig's
// origin and looks down at it.
constexpr engine::Vec3 kZoomedOutLocalPosition{0, 36, -30};
constexpr float kZoomedOutPitch = 50; // degrees below the horizon

const std::string kRestartCount = "RestartCount";
const std::string kConsecutiveWin = "ConsecutiveWin";

int TeamSize(int teamId)
{
    MinionManager* registry = MinionManager::Instance();
    return registry ? registry->GetTeamSize(teamId) : 0;
}

int StarUpgradeLevel() { return BinaryPrefs::GetInt(GameConstants::UpgradeLevel, 0); }

// Stars per place; a place outside the table gives one star.
int StarsForPosition(const StarsConfig& stars, int position)
{
    if (position >= 1 && position <= static_cast<int>(stars.StarRewards.size()))
        return stars.StarRewards[static_cast<size_t>(position - 1)];
    return 1;
}

void PlaySound(const char* name)
{
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->Play(name);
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

} // namespace

void GameManager::Awake()
{
    if (!RegisterInstance())
        return;
    MatchView::Publish(*this, static_cast<const IMatchState&>(*this));
    MatchEvents& events = MatchView::Events();
    _crowdSubscriptions = {
        events.killCredited.Add([this](int n) { IncrementKillCount(n); }),
        events.bountyKilled.Add([this] { KilledBounty(); }),
        events.leaderKilled.Add([this](MinionLeader& leader) { OnDead(leader.Body()); }),
        events.playerCrowdChanged.Add([this] { SetCameraZoom(); }),
    };
    const GeneralConfig* general = LoadedConfig<GeneralConfig>();

    // The window loop sleeps to hold this rate; fixed-step runs ignore it.
    const bool fps60 = Config<GeneralOptimisationConfig>().isFps60;
    engine::Time::Current().targetFrameRate = fps60 ? 60 : 30;

    const SoundConfig& sound = Config<SoundConfig>();
    const bool soundSwitch = engine::Preferences::GetInt("SoundFxEnabled", sound.isEnabledByDefault ? 1 : 0) == 1;
    const bool soundOn = sound.isEnabled && soundSwitch &&
                         PersistenceController::Instance().TotalGamesPlayed() >= sound.firstTimeAppearance;
    if (!soundOn)
        if (engine::IAudio* audio = engine::IAudio::Current())
            audio->Shutdown();

    if (engine::Camera* camera = references.mainCamera.Get()) {
        _initialCameraRotation = camera->transform().localRotation();
        _initialCameraPosition = camera->transform().localPosition();
        camera->fieldOfView = Constants().FOVMin;
    }

    SetActive(references.loadingScreen, true);
    _state = STATES::HOME;

    if (engine::GameObject* water = references.water.Get()) {
        const bool waterOn = !general || general->WaterMapOutline;
        if (general)
            water->SetActive(waterOn);
        Nimbra::SetCrashlyticsKey("WaterEnabled", waterOn ? "True" : "False");
    } else {
        Nimbra::SetCrashlyticsKey("WaterEnabled", "False");
    }

    if (GameConstants* constants = GameConstants::Instance())
        constants->Init();
    if (TimerManager* timer = TimerManager::Instance())
        timer->Init();
    // In-game advertising placements stay off until the match starts (no in-game ad SDK is bundled).
}

void GameManager::Start()
{
    SetActive(references.homeCanvas, false);
    SetActive(references.gameCanvas, false);
    SetActive(references.offscreenIndicatorCanvas, false);
    SetActive(references.onscreenIndicatorCanvas, false);
    if (LevelMapsManager* maps = LevelMapsManager::Instance())
        maps->StartInit();
}

void GameManager::OnDestroy()
{
    // A duplicate never subscribed: its ids are 0, which name no handler.
    MatchEvents& events = MatchView::Events();
    events.killCredited.Remove(_crowdSubscriptions[0]);
    events.bountyKilled.Remove(_crowdSubscriptions[1]);
    events.leaderKilled.Remove(_crowdSubscriptions[2]);
    events.playerCrowdChanged.Remove(_crowdSubscriptions[3]);
    MatchView::Withdraw(*this);
    _cameraTween.Kill();
    engine::OptimisationHelper::Forget(this);
    Singleton::OnDestroy();
}

void GameManager::SetState(STATES state)
{
    if (_state == state)
        return;
    _state = state;
    stateChanged.Invoke(state);
}

engine::Routine GameManager::OnMapLoaded()
{
    if (SpawnManager* spawner = SpawnManager::Instance())
        spawner->Init();
    // Home screen: the best score text and the skin-unlock check join here with the home screen.
    Nimbra::ShowGDPRBanner();
    // The main-view analytics event (unless STARTBIGGER_GAMEOVER is set) joins here with the analytics events.

    SetActive(references.loadingScreen, false);
    SetActive(references.homeCanvas, true);
    // The inventory's main-menu notification joins here with the skin inventory.
    Nimbra::OnGameInteractable();

    SetCameraZoomInit(TeamSize(1));
    if (!NoBanner)
        Nimbra::ShowBanner();

    // The member list is read again after every yield: members may join or leave between frames.
    engine::OptimisationHelper::Forget(this);
    for (size_t index = 0;; ++index) {
        MinionManager* registry = MinionManager::Instance();
        if (!registry || index >= registry->GetMinionsDatas(1).size())
            break;
        if (engine::Rigidbody2D* body = registry->GetMinionsDatas(1)[index].rigid.Get()) {
            body->SetVelocity({0, 0});
            body->SetKinematic(true);
        }
        if (engine::OptimisationHelper::ShouldYieldFrame(this))
            co_await engine::NextFrame();
    }
    engine::OptimisationHelper::Forget(this);

    engine::Log::Info("[GameManager] TotalGamesPlayed: " +
                      std::to_string(PersistenceController::Instance().TotalGamesPlayed()));
    _mapLoaded = true;

    if (IsRestart || StartOnMapLoaded) {
        GameStart();
    }
    // Otherwise, with the upgrade economy's offline earnings on, the home screen's offline-income routine
    // runs here and is waited for (it joins with the upgrade economy).
}

void GameManager::GameStart() { ProcessGameStart(); }

void GameManager::ProcessGameStart()
{
    // With SpecialMapPromptConfig.IsEnabled the special-map prompt is offered here instead, when it can show
    // (it joins with the special-map prompt, which then starts the match or resets).
    RealGameStart();
}

void GameManager::RealGameStart()
{
    if (_state != STATES::HOME)
        return; // a second start (a tap in the same frame as the headless start) changes nothing
    RemoteAIConfig* ai = ConfigState<RemoteAIConfig>();
    MinionManager* registry = MinionManager::Instance();

    // In-game advertising placements would switch on here.
    Nimbra::HideCrossPromo();

    SetActive(references.gameCanvas, true);
    DestroyObject(references.skinCanvas);
    DestroyObject(references.debugCanvas);
    DestroyObject(references.homeCanvas);
    SetActive(references.offscreenIndicatorCanvas, true);
    SetActive(references.onscreenIndicatorCanvas, true);
    if (HideUI)
        if (engine::GameObject* canvas = references.gameCanvas.Get())
            for (engine::Transform* child : canvas->transform().children())
                if (child->gameObject().name != "Joystick")
                    child->gameObject().SetActive(false);
    // The inactivity ad screen's SetCanShow(false) joins here with that screen.

    if (registry)
        registry->GenerateColors();
    // The in-match ranking refresh (HUD), coins OnPlay and power-ups GameStart join here with their managers.

    SetState(STATES::GAME);

    const bool newMaps = ai && Config<NewMapsConfig>().IsEnabled;
    if (newMaps) {
        NimbraProperties properties = nlohmann::json::object();
        properties["best_score"] = 0; // the player record's best score joins here with the player record
        properties["restart_count"] = engine::Preferences::GetInt(kRestartCount, 0);
        properties["ai_difficulty"] = AIDifficulty::CurrentDifficulty(*ai);
        if (LevelMapsManager* maps = LevelMapsManager::Instance())
            properties["current_map"] = maps->GetMapName();
        Nimbra::OnGameStarted(std::to_string(Nimbra::GetGameCount()), properties);
    } else {
        Nimbra::OnGameStarted(std::to_string(StarUpgradeLevel()));
    }

    if (registry)
        registry->InitAdditionalMinionsForIA();
    if (VictimDetector* victims = VictimDetector::Instance())
        victims->StartSchedule();

    KillCount = 0;
    if (LockCamera)
        if (CameraFollow* follow = references.cameraFollow.Get())
            follow->SetEnabled(false);

    if (Config<BountyConfig>().BountyEnabled)
        if (BountyManager* bounty = BountyManager::Instance())
            bounty->SetBounty();
    // Start magnet (upgrades), kill-streak bar colour (HUD) and the katamari ball's preparation join here.
    // Start-bigger offers, pitstop and chest-room keys join here with their managers.
    // Coins OnStartGameplay joins here with its manager.
    if (ObjectSpawnController* pickups = ObjectSpawnController::Instance())
        pickups->FlushPositionsAndStart();
    if (registry)
        registry->EnableOpponentLeaderMovement();
}

void GameManager::OnDead(MinionBase& minion)
{
    ++DeathCount;
    if (minion.GetTeamID() == 1)
        GameOver(true);
}

void GameManager::GameOver(bool dead)
{
    const ItemsConfig* items = LoadedConfig<ItemsConfig>();
    MinionManager* registry = MinionManager::Instance();

    // In-game advertising placements would switch off here.
    if (items && items->UsePopulation)
        if (TimerManager* timer = TimerManager::Instance())
            timer->PauseGame();

    if (registry) {
        registry->SetFinalScoreList();
        registry->EnableOffscreenIndicator(false);
    }
    SetState(STATES::GAMEOVER);
    // Coins OnGameEnd(size of team 1) joins here with the coins.

    if (dead) {
        ShowGameOverScreens(true);
    } else if (Nimbra::IsInterstitialAvailable()) {
        engine::Ref<GameManager> self(this);
        Nimbra::ShowInterstitial([self] {
            if (GameManager* match = self.Get())
                match->ShowGameOverScreens(false);
        }, false, "AfterGameOver_TimesUp");
    } else {
        ShowGameOverScreens(false);
    }

    SetActive(references.offscreenIndicatorCanvas, false);
    SetActive(references.onscreenIndicatorCanvas, false);

    PersistenceController& persistence = PersistenceController::Instance();
    if (!dead)
        persistence.SetGamesWon(engine::SaturatingAdd(persistence.GamesWon(), 1));
    persistence.SetTotalGamesPlayed(engine::SaturatingAdd(persistence.TotalGamesPlayed(), 1));
    persistence.Save();
}

void GameManager::ShowGameOverScreens(bool dead)
{
    MinionManager* registry = MinionManager::Instance();
    EndPosition = dead ? GetDeadRanking() : (registry ? registry->GetPlayerPosition() : EndPosition);
    EndGameDataProcess(dead);

    if (!showGameOverScreens.Empty()) {
        showGameOverScreens.Invoke(dead);
        return;
    }
    // No results screen in this scene: record the match and leave at once, so that a match always returns
    // to the home screen.
    NimbraGameEnd(EndPosition, dead);
    InterstitialEndGame(dead);
}

void GameManager::EndGameDataProcess(bool dead)
{
    if (dead) {
        PlaySound("KillPlayer");
    } else {
        PlaySound("Win");
        PlaySound("Whistle");
    }
    CancelKatamari();

    RemoteAIConfig* ai = ConfigState<RemoteAIConfig>();
    const StarsConfig& stars = Config<StarsConfig>();
    _experienceEarned = dead ? 1 : StarsForPosition(stars, EndPosition);
    // Adding the experience and offering the score as best score join here with the player record;
    // FinishGameAlone and FinishFirstWithoutKill with the achievements.
    if (ai) {
        MinionManager* registry = MinionManager::Instance();
        const double score = (registry ? registry->GetTeamSize(1) : 0) + 1;
        AIDifficulty::RecordMatchScore(*ai, score);
    }

    if (ProgressiveIA) {
        for (int i = 5; i > 1; --i)
            engine::Preferences::SetInt("HistoryScore" + std::to_string(i),
                                        engine::Preferences::GetInt("HistoryScore" + std::to_string(i - 1), 0));
        engine::Preferences::SetInt("HistoryScore1", EndPosition == 1 ? 1 : -1);
    }
}

void GameManager::NimbraGameEnd(int position, bool dead)
{
    // The GamePlayed achievement and the match-end analytics event join here with those features.
    (void)dead;
    const int consecutive = position == 1 ? engine::Preferences::GetInt(kConsecutiveWin, 0) + 1 : 0;
    engine::Preferences::SetInt(kConsecutiveWin, consecutive);
    engine::Preferences::SetInt(kRestartCount, 0);
}

void GameManager::InterstitialEndGame(bool dead, std::function<void()> continuation)
{
    if (!continuation) {
        engine::Ref<GameManager> self(this);
        continuation = [self] {
            if (GameManager* match = self.Get())
                match->Reset();
        };
    }
    if (const AdTriggersConfig* ads = LoadedConfig<AdTriggersConfig>()) {
        if (ads->AfterScoreBoard_Death && dead) {
            Nimbra::ShowInterstitial(continuation, false, "AfterScoreBoard_Death");
            return;
        }
        if (ads->AfterScoreBoard_TimesUp && !dead) {
            Nimbra::ShowInterstitial(continuation, false, "AfterScoreBoard_TimesUp");
            return;
        }
    }
    continuation();
}

void GameManager::Reset()
{
    if (_resetting)
        return;
    _resetting = true;
    StartRoutine(ResetRoutine());
}

engine::Routine GameManager::ResetRoutine()
{
    if (engine::Camera* camera = references.mainCamera.Get())
        camera->fieldOfView = Constants().FOVMin;
    SetActive(references.gameCanvas, false);
    SetActive(references.offscreenIndicatorCanvas, false);
    SetActive(references.onscreenIndicatorCanvas, false);
    SetActive(references.loadingScreen, true);
    if (LevelMapsManager* maps = LevelMapsManager::Instance())
        maps->HideMap();
    for (int i = 0; i < 3; ++i)
        co_await engine::WaitForEndOfFrame{};
    const bool lobby =
        Config<MapConfig>().UseLobby && !BinaryPrefs::GetBool(GameConstants::STARTBIGGER_GAMEOVER, false);
    engine::SceneManager& scenes = engine::SceneManager::Current();
    int next = kGameSceneIndex;
    if (lobby && scenes.IsRegistered(kLobbySceneIndex))
        next = kLobbySceneIndex;
    else if (lobby) // a load of a scene that is not there would leave the loading screen up for ever
        engine::Log::Warning("[GameManager] MapConfig.UseLobby asks for the lobby scene (build index " +
                             std::to_string(kLobbySceneIndex) +
                             "), which is not registered; loading the game scene instead.");
    scenes.LoadScene(next);
}

void GameManager::RewardedDoubleXP()
{
    engine::Ref<GameManager> self(this);
    Nimbra::ShowRewardedVideo([self](bool watched) {
        GameManager* match = self.Get();
        if (!match)
            return;
        // When watched, the player record's AddExperience joins here.
        (void)watched;
        match->doubleRewardClosed.Invoke();
    }, "Double Reward");
}

void GameManager::RewardedAdditionalMinion()
{
    // The get-bigger analytics event joins here with the analytics events.
    const GetBiggerConfig config = Constants().GetBiggerConfig;
    const int count = Constants().RVAdditionalMinionCount;
    auto grant = [count] {
        if (SpawnManager* spawner = SpawnManager::Instance())
            spawner->SpawnPlayerAdditionalFromRV(count);
        // The second offer's button (GetBiggerConfig.Type 1) joins here with the home screen.
    };
    if (!config.IsBiggerABTest || config.IsFirstRewardRV) {
        Nimbra::ShowRewardedVideo([grant](bool watched) {
            if (watched)
                grant();
        }, "Additional Minions");
    } else {
        Nimbra::ShowInterstitial(grant, true, "Additional Minions");
    }
}

void GameManager::RewardedBiggerAdditionalMinion()
{
    const GetBiggerConfig config = Constants().GetBiggerConfig;
    const int count = Constants().RVBiggerAdditionalMinionCount;
    auto grant = [count] {
        if (SpawnManager* spawner = SpawnManager::Instance())
            spawner->SpawnPlayerAdditionalFromRV(count);
    };
    if (!config.IsBiggerABTest || config.IsSecondRewardRV) {
        Nimbra::ShowRewardedVideo([grant](bool watched) {
            if (watched)
                grant();
        }, "Bigger Additional Minions");
    } else {
        Nimbra::ShowInterstitial(grant, true, "Bigger Additional Minions");
    }
}

void GameManager::GetLossMinions()
{
    const StartBiggerGameOver& offer = Config<StartBiggerGameOver>();
    if (SpawnManager* spawner = SpawnManager::Instance())
        spawner->SpawnPlayerAdditionalFromRV(offer.MinionCount);
}

float GameManager::OpponentNeutralConversionDelay() const { return GetNeutralConversionDelay(); }

float GameManager::OpponentEnemyConversionDelay() const { return GetEnnemyConversionDelay(); }

void GameManager::IncrementKillCount(int n)
{
    KillCount += n;
    const ThreeSkullConfig& katamari = Config<ThreeSkullConfig>();
    if (!katamari.Activated)
        return;
    // The upgrade economy's katamari length (no launch when it uses the upgrade with a length <= 0) joins
    // here with that feature. Without a HUD every step is accepted.
    IKillStreakBar* bar = HudFace::KillStreakBar();
    if (bar && !bar->IncrementKillStreak())
        return;
    ++_killStreak;
    if (_killStreak % 3 != 0)
        return;
    const float length = katamari.BonusTime;
    if (bar)
        bar->BlinkAndEmptyBar(1, length);
    LaunchKatamari(1);
    _katamariCancel.Stop();
    engine::Ref<GameManager> self(this);
    _katamariCancel = Invoke([self] {
        if (GameManager* match = self.Get())
            match->CancelKatamari();
    }, length);
}

void GameManager::LaunchKatamari(float delayToHide)
{
    PlaySound("KatamariActivate");
    // The katamari ball's Show() (with its crowd-dependent scale) and the looping move sound join here with
    // the katamari ball.
    ++InvincibleModeCount;
    IsKatamariActive = true;
    if (MinionManager* registry = MinionManager::Instance())
        if (MinionLeader* player = registry->GetLeader(1))
            player->LaunchKatamariMode(delayToHide);
}

void GameManager::CancelKatamari()
{
    _katamariCancel.Stop();
    if (!IsKatamariActive)
        return;
    IsKatamariActive = false;
    if (MinionManager* registry = MinionManager::Instance())
        if (MinionLeader* player = registry->GetLeader(1))
            player->StopKatamariMode();
    _iterationSequence.Stop();
    _iterationSequence = StartRoutine(KatamariIterations());
}

engine::Routine GameManager::KatamariIterations()
{
    if (engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::Current())
        world->SetIterations(katamariVelocityIterations, katamariPositionIterations);
    co_await engine::WaitForSeconds{kKatamariIterationSeconds};
    if (engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::Current())
        world->SetIterations(velocityIterations, positionIterations);
}

void GameManager::SetFollowCamTarget(engine::Transform* target)
{
    if (CameraFollow* follow = references.cameraFollow.Get())
        follow->SetTarget(target ? &target->gameObject() : nullptr, true);
}

GameManager::CameraPose GameManager::ZoomPose(int playerMinionCount) const
{
    const GameConstants& constants = Constants();
    const float n = static_cast<float>(playerMinionCount);
    const float f = std::min(n / kZoomCrowdForFullZoom, 1.0f);
    const float a = constants.DezoomCurve.Evaluate(f);
    const float c = engine::math::Clamp01(a);
    CameraPose pose;
    pose.fieldOfView = constants.FOVMin + c * (constants.FOVMax - constants.FOVMin);
    pose.rotation = engine::Quat::Slerp(_initialCameraRotation,
                                        engine::Quat::AngleAxis(kZoomedOutPitch, engine::Vec3::Right()), a);
    const engine::Vec3 p0 = _initialCameraPosition;
    pose.position = {p0.x + c * (kZoomedOutLocalPosition.x - p0.x), p0.y + c * (kZoomedOutLocalPosition.y - p0.y),
                     p0.z + c * (kZoomedOutLocalPosition.z - p0.z)};
    return pose;
}

void GameManager::ApplyCameraPose(const CameraPose& pose)
{
    engine::Camera* camera = references.mainCamera.Get();
    if (!camera)
        return;
    camera->fieldOfView = pose.fieldOfView;
    camera->transform().SetLocalRotation(pose.rotation);
    camera->transform().SetLocalPosition(pose.position);
}

void GameManager::SetCameraZoomInit(int playerMinionCount) { ApplyCameraPose(ZoomPose(playerMinionCount)); }

void GameManager::StartCameraTween()
{
    engine::Camera* camera = references.mainCamera.Get();
    if (!camera)
        return;
    _cameraTween.Kill();
    const CameraPose from{camera->fieldOfView, camera->transform().localRotation(), camera->transform().localPosition()};
    const CameraPose to = ZoomPose(TeamSize(1));
    engine::Ref<GameManager> self(this);
    _cameraTween = engine::Tween::Value(0.0f, 1.0f, kZoomTweenSeconds, [self, from, to](float t) {
        GameManager* match = self.Get();
        if (!match)
            return;
        CameraPose pose;
        pose.fieldOfView = engine::math::Lerp(from.fieldOfView, to.fieldOfView, t);
        pose.rotation = engine::Quat::Slerp(from.rotation, to.rotation, t);
        pose.position = engine::Vec3::Lerp(from.position, to.position, t);
        match->ApplyCameraPose(pose);
    });
    _cameraTween.SetTarget(camera->gameObject());
    ++_cameraTweensStarted;
}

void GameManager::Update()
{
    if (!_zoomRequested)
        return;
    _zoomRequested = false;
    if (_state == STATES::GAME)
        StartCameraTween();
}

float GameManager::GetZoomRatio() const
{
    const GameConstants& constants = Constants();
    if (constants.FOVMax == constants.FOVMin)
        return 1;
    const engine::Camera* camera = references.mainCamera.Get();
    const float fov = camera ? camera->fieldOfView : constants.FOVMin;
    return std::min((fov - constants.FOVMin) / (constants.FOVMax - constants.FOVMin), 1.0f);
}

float GameManager::GetZoomCoef() const
{
    const GameConstants& constants = Constants();
    const engine::Camera* camera = references.mainCamera.Get();
    const float fov = camera ? camera->fieldOfView : constants.FOVMin;
    return constants.FOVMin != 0 ? fov / constants.FOVMin : 1.0f;
}

float GameManager::GetPlayerCheatSpeed() const
{
    const GameConstants& constants = Constants();
    const float s = constants.AdaptSpeed && constants.GameTimerDuration > 0
                        ? 120.0f / static_cast<float>(constants.GameTimerDuration)
                        : 1.0f;
    MinionManager* registry = MinionManager::Instance();
    const MinionLeader* player = registry ? registry->GetLeader(1) : nullptr;
    const float k = player && player->KatamariMode ? kKatamariSpeedFactor : 1.0f;
    return s * k * constants.BasePlayerSpeed * (1 + GetZoomRatio() * constants.PlayerSpeedZoomCoeff);
}

std::vector<int> GameManager::GetRandomRankForIA() const
{
    const int level = StarUpgradeLevel();
    auto clampRank = [](int r) { return std::clamp(r, 0, kMaxRank); };
    std::vector<int> ranks{level,
                           level,
                           std::max(level - 1, 0),
                           std::max(level - 1, 0),
                           std::min(level + 1, kMaxRank),
                           std::min(level + 1, kMaxRank)};
    const int extra = Constants().TeamCount - 7;
    for (int i = 0; i < extra; ++i) {
        const int r = engine::Random::Range(0, 3);
        const bool minus = engine::Random::Range(0, 2) == 1;
        ranks.push_back(clampRank(minus ? level - r : level + r));
    }
    return ranks;
}

int GameManager::GetDeadRanking() const { return Constants().TeamCount - DeathCount + 1; }

void GameManager::Haptic()
{
    const float now = engine::Time::TimeSinceStart();
    if (!Vibrations() || now - _lastHapticTime <= Constants().TimeBetweenHaptics)
        return;
    engine::Input::Rumble(kHapticStrength, kHapticSeconds); // nothing happens without a gamepad
    _lastHapticTime = now;
}

bool GameManager::Vibrations() const { return BinaryPrefs::GetBool(GameConstants::PLAYER_PREFS_VIBRATION, true); }

void GameManager::SetVibrations(bool on) { BinaryPrefs::SetBool(GameConstants::PLAYER_PREFS_VIBRATION, on); }

bool GameManager::SetVibration()
{
    const bool on = !Vibrations();
    SetVibrations(on);
    return on;
}

double GameManager::CurrentPopulation()
{
    if (_populationCache < 0)
        _populationCache = BinaryPrefs::GetDouble(GameConstants::PopulationSave, 0);
    return _populationCache;
}

void GameManager::SetCurrentPopulation(double value)
{
    const double old = CurrentPopulation();
    SetPopulationCurrency(PopulationCurrency() + (value - old));
    _populationCache = value;
    BinaryPrefs::SetDouble(GameConstants::PopulationSave, value);
}

double GameManager::PopulationCurrency()
{
    if (_currencyCache < 0)
        _currencyCache = BinaryPrefs::GetDouble(GameConstants::PopulationCurrency, 0);
    return _currencyCache;
}

void GameManager::SetPopulationCurrency(double value)
{
    _currencyCache = value;
    BinaryPrefs::SetDouble(GameConstants::PopulationCurrency, value);
    CurrencyChange.Invoke(value);
}

void GameManager::ToggleMainCameraAndPhysicsEnabled(bool enabled)
{
    if (engine::Camera* camera = references.mainCamera.Get())
        camera->gameObject().SetActive(enabled);
    if (MinionManager* registry = MinionManager::Instance())
        registry->physicsPaused = !enabled;
}

void GameManager::SetBackgroundColor(engine::Color color)
{
    if (engine::Camera* camera = references.mainCamera.Get())
        camera->clearColor = color;
}

engine::Color GameManager::GetBackgroundColor() const
{
    const engine::Camera* camera = references.mainCamera.Get();
    return camera ? camera->clearColor : engine::Color::Black();
}

} // namespace game
