#pragma once
// The game scene's controller: the match's state machine. It owns the state (home, playing, over) and runs
// the chains of named steps that start and end a match; the scene builder declares the steps (see
// MatchChain). It keeps the match record (deaths, kills and the kill streak, the katamari) and the end-of-
// match results; other code changes them only through its operations. The services it hosts for the rest of
// the game (the camera zoom, the population currency, vibration) are reached through its handles.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/crowd/MatchView.h"
#include "game/match/CameraZoom.h"
#include "game/match/DebugOptions.h"
#include "game/match/GameState.h"
#include "game/match/KatamariStreak.h"
#include "game/match/MatchCamera.h"
#include "game/match/MatchChain.h"
#include "game/match/PopulationStore.h"
#include "game/match/Vibration.h"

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
    // The controller's own steps in its chains; a declaration names them to place them in the order.
    static constexpr std::string_view kEnterGame = "state GAME";         // start chain
    static constexpr std::string_view kEnterGameOver = "state GAMEOVER"; // end chain
    static constexpr std::string_view kResults = "results";              // end chain: the results, after the
                                                                         // time-out interstitial when there is one
    static constexpr std::string_view kEndPosition = "end position";     // results chain
    static constexpr std::string_view kProgress = "progress";            // results chain: EndGameDataProcess
    static constexpr std::string_view kResultsScreen = "results screen"; // results chain
    static constexpr std::string_view kExperience = "experience";        // progress chain

    GameManager();

    // The solver's default iterations (the katamari raises them for a while after it ends).
    static constexpr int kVelocityIterations = 3;
    static constexpr int kPositionIterations = 2;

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
    };
    /// Called once by the scene's builder, before the managers wake.
    void Wire(const EditorReferences& references) { _references = references; }
    const EditorReferences& References() const { return _references; }

    /// Set once by whoever builds the scene, before the managers wake; read-only for the match.
    void UseDebugOptions(const DebugOptions& options) { _debug = options; }
    const DebugOptions& Debug() const { return _debug; }

    // The match record, reset by the scene reload that follows every match.
    int DeathCount() const { return _deathCount; }
    int KillCount() const { return _killCount; }
    bool BountyKill() const { return _bountyKill; }
    /// Katamari launches this match, and whether one rolls now.
    int InvincibleModeCount() const { return _streak.Launches(); }
    bool IsKatamariActive() const { return _streak.Active(); }
    /// The player's place, once the results chain has set it (10 until then).
    int EndPosition() const { return _endPosition; }
    /// This controller's scene was loaded by a restart: the match starts as soon as the map is in place.
    bool IsRestart() const { return _isRestart; }
    /// The restart's reload tells the new controller it came from a restart (before its map is loaded).
    void MarkAsRestart() { _isRestart = true; }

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
    void IncrementKillCount(int n);
    void KilledBounty() { _bountyKill = true; }
    /// The start chain's "kill count" step: a match counts its own kills.
    void ResetKillCount() { _killCount = 0; }
    void LaunchKatamari(float delayToHide) { _streak.Launch(delayToHide); }
    void CancelKatamari() { _streak.Cancel(); }
    float GetZoomCoef() const override { return _zoom.GetZoomCoef(); }
    float GetPlayerCheatSpeed(bool katamariMode) const override { return _zoom.PlayerSpeed(katamariMode); }
    std::vector<int> GetRandomRankForIA() const;
    int GetDeadRanking() const;
    /// Whether OnMapLoaded has run to its end in this scene load.
    bool MapLoaded() const { return _mapLoaded; }
    int KillStreak() const { return _streak.Streak(); }
    int ExperienceEarned() const { return _experienceEarned; }

    // The services the match hosts for the rest of the game, for the life of this scene load.
    CameraZoom& Zoom() { return _zoom; }
    /// What the camera rig follows, the sky's colour, the camera switched off for another view.
    MatchCamera& Camera() { return _camera; }
    const CameraZoom& Zoom() const { return _zoom; }
    /// CurrentPopulation and PopulationCurrency; setting the currency raises CurrencyChange.
    PopulationStore& Population() { return _population; }
    Vibration& Haptics() { return _vibration; }
    const Vibration& Haptics() const { return _vibration; }

    /// RealGameStart runs this, from the home screen only.
    MatchChain<>& StartChain() { return _startChain; }
    /// GameOver runs this, with whether the player's leader died; once per match.
    MatchChain<bool>& EndChain() { return _endChain; }
    /// When the results show (ShowGameOverScreens): the end position is set, the result is recorded.
    MatchChain<bool>& ResultsChain() { return _resultsChain; }
    /// EndGameDataProcess runs this: the result turned into progress.
    MatchChain<bool>& ProgressChain() { return _progressChain; }
    /// OnMapLoaded runs this once the home screen shows, unless the scene was reloaded by a restart (that
    /// match starts at once): the skin-unlock announcements and the home screen's offers.
    MatchChain<>& HomeChain() { return _homeChain; }

    /// A headless start (StartOnMapLoaded) waits while anything holds it: the home screen's offers being
    /// answered by the autopilot. Every hold is released exactly once.
    void HoldAutoStart() { ++_autoStartHolds; }
    void ReleaseAutoStart() { _autoStartHolds = _autoStartHolds > 0 ? _autoStartHolds - 1 : 0; }

    engine::Event<double> CurrencyChange;
    /// Raised when the state changes, with the new state.
    engine::Event<STATES> stateChanged;
    /// Raised when the results should show: (dead). The results screen calls NimbraGameEnd and leaves
    /// through InterstitialEndGame; until it exists the scene does that at once.
    engine::Event<bool> showGameOverScreens;
    /// The double-reward video closed, watched or not (the results continue on it).
    engine::Event<> doubleRewardClosed;
    /// The first get-bigger offer was granted and its bigger second offer may show (ShowSecondRVButton).
    engine::Event<> showSecondRVButton;

    // What the crowd reads of the match (see MatchView).
    bool KatamariRunning() const override { return _streak.Active(); }
    bool ProgressiveOpponents() const override { return _debug.ProgressiveIA; }
    bool SmoothTurns() const override { return _debug.SmoothRotation; }
    bool CrownForcedOnPlayer() const override { return _debug.ForceCrownOnPlayer; }
    bool CrownOff() const override { return _debug.CrownDisabled; }
    int VelocityIterations() const override { return kVelocityIterations; }
    int PositionIterations() const override { return kPositionIterations; }
    float OpponentNeutralConversionDelay() const override;
    float OpponentEnemyConversionDelay() const override;
    const engine::Camera* MainCamera() const override { return _references.mainCamera.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Experience and best score into the player record.
    void RecordPlayerProgress(int score);
    void SetState(STATES state);
    void ProcessGameStart();
    void ShowGameOverScreens(bool dead);
    /// The time-out interstitial when one is ready, then the results; the results at once after a death.
    void ShowResults(bool dead);
    /// The results screen takes over when the scene has one; otherwise the match is recorded and left.
    void HandToResultsScreen(bool dead);
    /// The SDK's game-finished call, with the match's analytics properties; it also counts the SDK's games.
    void ReportFinishedMatch(int position, int consecutiveWins, bool dead);
    engine::Routine ResetRoutine();

    EditorReferences _references;
    STATES _state = STATES::HOME;
    DebugOptions _debug;
    int _deathCount = 0;
    int _killCount = 0;
    bool _bountyKill = false;
    bool _isRestart = false;
    int _endPosition = 10;
    KatamariStreak _streak;
    int _experienceEarned = 0;
    bool _resetting = false;
    bool _mapLoaded = false;
    CameraZoom _zoom;
    MatchCamera _camera;
    PopulationStore _population{CurrencyChange};
    Vibration _vibration;
    MatchChain<> _startChain;
    MatchChain<bool> _endChain;
    MatchChain<bool> _resultsChain;
    MatchChain<bool> _progressChain;
    MatchChain<> _homeChain;
    int _autoStartHolds = 0;
    std::array<engine::SubscriptionId, 4> _crowdSubscriptions{};
};

} // namespace game
