#pragma once
// The game scene's controller: the match state, the start and end chains, the end-of-match bookkeeping,
// and the services the rest of the game reads every frame (camera zoom, player speed, kills, population).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Tween.h"
#include "game/crowd/MatchView.h"
#include "game/match/GameState.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace game {

class CameraFollow;
class MinionBase;
class MinionLeader;

class GameManager : public engine::Singleton<GameManager>, public IMatchState {
public:
    // Match record, reset by the scene reload that follows every match.
    int DeathCount = 0;
    int KillCount = 0;
    int InvincibleModeCount = 0;
    bool BountyKill = false;
    bool IsRestart = false;
    bool IsKatamariActive = false;
    int EndPosition = 10;

    // Options changed only by the debug menu (SmoothRotation is authored on the scene).
    bool HideUI = false;
    bool HidePlayer = false;
    bool HidePseudos = false;
    bool HideCounter = false;
    bool ForceCrownOnPlayer = false;
    bool CrownDisabled = false;
    bool EnableFeedbacks = true;
    bool LockCamera = false;
    bool NoBanner = false;
    bool SmoothRotation = true;
    bool ProgressiveIA = false;
    bool NoRV = false;
    bool OnlyGameOverRV = false;
    bool OnlyStartBiggerRV = false;
    bool EndGameFS = false;
    /// Headless runs: the home screen is skipped and the match starts as soon as the map is loaded.
    bool StartOnMapLoaded = false;

    // Solver iterations: the default pair, and the higher one used for 3 s after a katamari ends.
    int velocityIterations = 3;
    int positionIterations = 2;
    int katamariVelocityIterations = 6;
    int katamariPositionIterations = 4;

    /// Scene references, wired by the game scene's builder.
    struct EditorReferences {
        engine::Ref<engine::Camera> mainCamera;
        engine::Ref<CameraFollow> cameraFollow; // on the camera rig, the camera's parent
        engine::Ref<engine::GameObject> homeCanvas;
        engine::Ref<engine::GameObject> gameCanvas;
        engine::Ref<engine::GameObject> skinCanvas;
        engine::Ref<engine::GameObject> debugCanvas;
        engine::Ref<engine::GameObject> offscreenIndicatorCanvas;
        engine::Ref<engine::GameObject> onscreenIndicatorCanvas;
        engine::Ref<engine::GameObject> loadingScreen;
        engine::Ref<engine::GameObject> water;
        engine::Ref<engine::GameObject> katamariBall;
    } references;

    STATES State() const { return _state; }
    bool IsOnHome() const override { return _state == STATES::HOME; }
    bool GameRunning() const override { return _state == STATES::GAME; }
    bool IsGameOver() const { return _state == STATES::GAMEOVER; }

    engine::Routine OnMapLoaded();
    void GameStart();
    void RealGameStart();
    void GameOver(bool dead);
    void OnDead(MinionBase& minion);
    void EndGameDataProcess(bool dead);
    void NimbraGameEnd(int position, bool dead);
    void InterstitialEndGame(bool dead, std::function<void()> continuation = nullptr);
    void Reset();
    void RewardedDoubleXP();
    void RewardedAdditionalMinion();
    void RewardedBiggerAdditionalMinion();
    void GetLossMinions();
    void IncrementKillCount(int n);
    void KilledBounty() { BountyKill = true; }
    void LaunchKatamari(float delayToHide);
    void CancelKatamari();
    void SetFollowCamTarget(engine::Transform* target);
    void SetCameraZoomInit(int playerMinionCount);
    void SetCameraZoom() { _zoomRequested = true; }
    float GetZoomRatio() const;
    float GetZoomCoef() const override;
    float GetPlayerCheatSpeed() const override;
    std::vector<int> GetRandomRankForIA() const;
    int GetDeadRanking() const;
    void Haptic();
    bool Vibrations() const;
    void SetVibrations(bool on);
    bool SetVibration();
    double CurrentPopulation();
    void SetCurrentPopulation(double value);
    double PopulationCurrency();
    void SetPopulationCurrency(double value);
    void ToggleMainCameraAndPhysicsEnabled(bool enabled);
    void SetBackgroundColor(engine::Color color);
    engine::Color GetBackgroundColor() const;
    /// Whether OnMapLoaded has run to its end in this scene load.
    bool MapLoaded() const { return _mapLoaded; }
    int KillStreak() const { return _killStreak; }
    int ExperienceEarned() const { return _experienceEarned; }
    /// How many camera zoom tweens were started (one per frame at most, whatever the requests).
    int CameraTweensStarted() const { return _cameraTweensStarted; }

    engine::Event<double> CurrencyChange;
    /// Raised when the state changes, with the new state.
    engine::Event<STATES> stateChanged;
    /// Raised when the results should show: (dead). The results screen calls NimbraGameEnd and leaves
    /// through InterstitialEndGame; until it exists the scene does that at once.
    engine::Event<bool> showGameOverScreens;
    /// The double-reward video closed, watched or not (the results continue on it).
    engine::Event<> doubleRewardClosed;

    // What the crowd reads of the match (see MatchView).
    bool KatamariRunning() const override { return IsKatamariActive; }
    bool ProgressiveOpponents() const override { return ProgressiveIA; }
    bool SmoothTurns() const override { return SmoothRotation; }
    bool CrownForcedOnPlayer() const override { return ForceCrownOnPlayer; }
    bool CrownOff() const override { return CrownDisabled; }
    int VelocityIterations() const override { return velocityIterations; }
    int PositionIterations() const override { return positionIterations; }
    float OpponentNeutralConversionDelay() const override;
    float OpponentEnemyConversionDelay() const override;
    const engine::Camera* MainCamera() const override { return references.mainCamera.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct CameraPose {
        float fieldOfView = 35;
        engine::Quat rotation;
        engine::Vec3 position;
    };
    void SetState(STATES state);
    void ProcessGameStart();
    void ShowGameOverScreens(bool dead);
    CameraPose ZoomPose(int playerMinionCount) const;
    void ApplyCameraPose(const CameraPose& pose);
    void StartCameraTween();
    engine::Routine ResetRoutine();
    engine::Routine KatamariIterations();

    STATES _state = STATES::HOME;
    int _killStreak = 0;
    int _experienceEarned = 0;
    bool _zoomRequested = false;
    bool _resetting = false;
    float _lastHapticTime = 0;
    double _populationCache = -1;
    double _currencyCache = -1;
    int _cameraTweensStarted = 0;
    bool _mapLoaded = false;
    engine::Quat _initialCameraRotation;
    engine::Vec3 _initialCameraPosition;
    engine::Tween _cameraTween;
    engine::RoutineHandle _katamariCancel;
    engine::RoutineHandle _iterationSequence;
    std::array<engine::SubscriptionId, 4> _crowdSubscriptions{};
};

} // namespace game
