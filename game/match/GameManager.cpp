/*
 * Carries one load of the game scene from the home screen through a match to the reload that ends
 * it. OnMapLoaded shows the home screen, GameStart runs the start chain, and GameOver runs the end
 * chain, whose results step passes through MatchAds into the results chain and from there into the
 * progress chain. Leaving goes through InterstitialEndGame to Reset, which loads the next scene.
 * The steps share the fields of the match record, so their order matters: the end position must be
 * set before experience is computed or the match is reported.
 */
#include "game/match/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/OptimisationHelper.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/AIDifficulty.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/boot/PersistenceController.h"
#include "game/config/MapConfig.h"
#include "game/config/StarsConfig.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/LevelMapsManager.h"
#include "game/match/MatchAds.h"
#include "game/match/MatchReports.h"
#include "game/match/SceneLoad.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/progression/MatchRecord.h"
#include "game/progression/StarsManager.h"
#include "game/services/Nimbra.h"

namespace game {
namespace {

// Preference key of the win streak, which outlives the scene; renaming it would lose the stored
// streak.
const std::string kConsecutiveWin = "ConsecutiveWin";

// Reads 0 when no registry exists, so callers need no null check of their own.
int TeamSize(int teamId)
{
    MinionManager* registry = MinionManager::Instance();
    return registry ? registry->GetTeamSize(teamId) : 0;
}

// An unwired or already destroyed reference is skipped, so a scene may leave out canvases.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active)
{
    if (engine::GameObject* o = object.Get())
        o->SetActive(active);
}

} // namespace

GameManager::GameManager()
{
    // The controller's own steps, in their natural order until a declaration places them.
    _startChain.Add(std::string(kEnterGame), [this] { SetState(STATES::GAME); });
    // The state changes before matchEnded is raised, so its listeners already read GAMEOVER.
    _endChain.Add(std::string(kEnterGameOver), [this](bool dead) {
        SetState(STATES::GAMEOVER);
        MatchView::Events().matchEnded.Invoke(dead);
    });
    _endChain.Add(std::string(kResults), [this](bool dead) { ShowResults(dead); });
    // A death is ranked by counting deaths, a time-out by the registry's live ranking. If the
    // registry is gone, the earlier value stays.
    _resultsChain.Add(std::string(kEndPosition), [this](bool dead) {
        MinionManager* registry = MinionManager::Instance();
        _endPosition = dead ? GetDeadRanking() : (registry ? registry->GetPlayerPosition() : _endPosition);
    });
    _resultsChain.Add(std::string(kProgress), [this](bool dead) { EndGameDataProcess(dead); });
    _resultsChain.Add(std::string(kResultsScreen), [this](bool dead) { HandToResultsScreen(dead); });
    _progressChain.Add(std::string(kExperience), [this](bool dead) {
        // Dying earns a flat 1; otherwise the stars depend on the place that the end position step
        // stored.
        _experienceEarned = dead ? 1 : StarsManager::GetStarsForPosition(Config<StarsConfig>(), _endPosition);
        MinionManager* registry = MinionManager::Instance();
        // The score is team size plus one: 24 members score 25, and a missing registry scores 1.
        RecordPlayerProgress((registry ? registry->GetTeamSize(1) : 0) + 1);
    });
}

void GameManager::Awake()
{
    // A duplicate leaves here before it publishes itself or subscribes, so it cannot replace the
    // live controller or count kills twice.
    if (!RegisterInstance())
        return;
    MatchView::Publish(*this, static_cast<const IMatchState&>(*this));
    MatchEvents& events = MatchView::Events();
    // OnDestroy removes these by index, so the order here must match the order there. The handlers
    // capture this and must not outlive it.
    _crowdSubscriptions = {
        events.killCredited.Add([this](int n) { IncrementKillCount(n); }),
        events.bountyKilled.Add([this] { KilledBounty(); }),
        events.leaderKilled.Add([this](MinionLeader& leader) { OnDead(leader.Body()); }),
        events.playerCrowdChanged.Add([this] { _zoom.Request(); }),
    };
    SceneLoad::ApplySettings(_references.water.Get());
    _zoom.Attach(_references.mainCamera.Get());
    _camera.Attach(_references.mainCamera.Get(), _references.cameraFollow.Get());

    SetActive(_references.loadingScreen, true);
    // Assigned directly rather than through SetState, so no stateChanged is raised while the
    // managers wake.
    _state = STATES::HOME;

    if (GameConstants* constants = GameConstants::Instance())
        constants->Init();
    if (TimerManager* timer = TimerManager::Instance())
        timer->Init();
}

void GameManager::Start()
{
    // The canvases stay hidden behind the loading screen until OnMapLoaded shows the home canvas.
    SetActive(_references.homeCanvas, false);
    SetActive(_references.gameCanvas, false);
    SetActive(_references.offscreenIndicatorCanvas, false);
    SetActive(_references.onscreenIndicatorCanvas, false);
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
    _zoom.Stop();
    engine::OptimisationHelper::Forget(this);
    Singleton::OnDestroy();
}

void GameManager::Update() { _zoom.Update(_state == STATES::GAME); }

// Setting the current state again does nothing, which makes the fallback calls after the start and
// end chains harmless. The field is written before the event, so a handler that reads State() sees
// the new value.
void GameManager::SetState(STATES state)
{
    if (_state == state)
        return;
    _state = state;
    stateChanged.Invoke(state);
}

// Runs over several frames. MapLoaded() stays false until the player's last member is frozen,
// although the home canvas shows earlier.
engine::Routine GameManager::OnMapLoaded()
{
    if (SpawnManager* spawner = SpawnManager::Instance())
        spawner->Init();
    Nimbra::ShowGDPRBanner();

    SetActive(_references.loadingScreen, false);
    SetActive(_references.homeCanvas, true);
    Nimbra::OnGameInteractable();

    _zoom.SetCameraZoomInit(TeamSize(1));
    if (!_debug.NoBanner)
        Nimbra::ShowBanner();

    // The member list is read again after every yield: members may join or leave between frames.
    engine::OptimisationHelper::Forget(this);
    // The loop ends at the first index FreezePlayerMember refuses. Yielding when the helper asks
    // spreads a large crowd over several frames.
    for (size_t index = 0; SpawnManager::FreezePlayerMember(index); ++index)
        if (engine::OptimisationHelper::ShouldYieldFrame(this))
            co_await engine::NextFrame();
    engine::OptimisationHelper::Forget(this);

    engine::Log::Info("[GameManager] TotalGamesPlayed: " +
                      std::to_string(PersistenceController::Instance().TotalGamesPlayed()));
    _mapLoaded = true;

    // A restart skips the home chain, so none of its announcements or offers appear between two
    // matches.
    if (_isRestart) {
        GameStart();
        co_return;
    }
    _homeChain.Run();
    if (_debug.StartOnMapLoaded) {
        auto released = [this] { return _autoStartHolds <= 0; };
        // The home chain has already run, so holds taken by its steps are counted before this
        // wait. With no hold the condition is true from the outset.
        co_await engine::WaitUntil(released);
        GameStart();
    }
}

void GameManager::GameStart() { ProcessGameStart(); }

void GameManager::ProcessGameStart() { RealGameStart(); }

void GameManager::RealGameStart()
{
    if (_state != STATES::HOME)
        return; // a second start (a tap in the same frame as the headless start) changes nothing
    _startChain.Run();
    SetState(STATES::GAME); // in case no step of the chain did
}

void GameManager::OnDead(MinionBase& minion)
{
    // Counted before GameOver runs, because GetDeadRanking expects the player's own death to be
    // included.
    ++_deathCount;
    // Decided on the leader, not on its body: when two lone leaders kill each other the player's body may
    // already have gone back to the pedestrians by the time this runs.
    const MinionLeader* leader = minion.gameObject().GetComponent<MinionLeader>();
    // Team 1 is the player's. Other teams' deaths raise the count and leave the match running.
    if ((leader ? leader->GetTeamID() : minion.GetTeamID()) == 1)
        GameOver(true);
}

void GameManager::GameOver(bool dead)
{
    // Once per match: the player's abandoned leader can still be killed after the match ended on time.
    if (_state == STATES::GAMEOVER)
        return;
    _endChain.Run(dead);
    SetState(STATES::GAMEOVER); // in case no step of the chain did
}

void GameManager::ShowResults(bool dead)
{
    // The callback may arrive after the scene is gone, so it holds a weak handle and does nothing
    // once that reads null.
    engine::Ref<GameManager> self(this);
    MatchAds::BeforeResults(dead, [self, dead] {
        if (GameManager* match = self.Get())
            match->ShowGameOverScreens(dead);
    });
}

void GameManager::ShowGameOverScreens(bool dead) { _resultsChain.Run(dead); }

void GameManager::HandToResultsScreen(bool dead)
{
    // One path or the other must finish the match, not both: NimbraGameEnd advances the stored win
    // streak at each call, so a second call would count a win twice.
    if (!showGameOverScreens.Empty()) {
        showGameOverScreens.Invoke(dead);
        return;
    }
    // No results screen in this scene: record the match and leave at once, so that a match always returns
    // to the home screen.
    NimbraGameEnd(_endPosition, dead);
    InterstitialEndGame(dead);
}

void GameManager::EndGameDataProcess(bool dead) { _progressChain.Run(dead); }

void GameManager::NimbraGameEnd(int position, bool dead)
{
    // With 2 wins stored, a first place stores 3, while any other place stores 0.
    const int consecutive = position == 1 ? engine::Preferences::GetInt(kConsecutiveWin, 0) + 1 : 0;
    engine::Preferences::SetInt(kConsecutiveWin, consecutive);
    MatchReports::Finished(*this, position, consecutive, dead);
    // Cleared after the report has been made, so the count is still intact while Finished runs.
    engine::Preferences::SetInt(MatchReports::kRestartCount, 0);
}

void GameManager::InterstitialEndGame(bool dead, std::function<void()> continuation)
{
    // Without a continuation, leaving the match means Reset, again through a weak handle because
    // an ad may come in between.
    if (!continuation) {
        engine::Ref<GameManager> self(this);
        continuation = [self] {
            if (GameManager* match = self.Get())
                match->Reset();
        };
    }
    MatchAds::AfterScoreBoard(dead, continuation);
}

void GameManager::Reset()
{
    // The flag is not cleared here: the reload brings a new controller that starts with false.
    // Until then further calls cannot start a second load.
    if (_resetting)
        return;
    _resetting = true;
    StartRoutine(ResetRoutine());
}

engine::Routine GameManager::ResetRoutine()
{
    if (engine::Camera* camera = _references.mainCamera.Get())
        camera->fieldOfView = Constants().FOVMin;
    SetActive(_references.gameCanvas, false);
    SetActive(_references.offscreenIndicatorCanvas, false);
    SetActive(_references.onscreenIndicatorCanvas, false);
    SetActive(_references.loadingScreen, true);
    if (LevelMapsManager* maps = LevelMapsManager::Instance())
        maps->HideMap();
    // Three frame ends pass with the loading screen up, so it is drawn before the load begins.
    for (int i = 0; i < 3; ++i)
        co_await engine::WaitForEndOfFrame{};
    engine::SceneManager::Current().LoadScene(SceneLoad::SceneAfterMatch());
}

float GameManager::OpponentNeutralConversionDelay() const { return GetNeutralConversionDelay(); }

float GameManager::OpponentEnemyConversionDelay() const { return GetEnnemyConversionDelay(); }

void GameManager::IncrementKillCount(int n)
{
    // A credit of 3 adds 3 kills but calls the streak's Count once. The total is raised first, so
    // the streak sees the new number.
    _killCount += n;
    _streak.Count(*this);
}

void GameManager::RecordPlayerProgress(int score)
{
    LevelMapsManager* maps = LevelMapsManager::Instance();
    // The map name is empty when the lobby is off or no maps manager exists; the record is still
    // written.
    const std::string map = Config<MapConfig>().UseLobby && maps ? maps->GetMapName() : std::string();
    MatchRecord::Record(_experienceEarned, score, map);
}

std::vector<int> GameManager::GetRandomRankForIA() const
{
    return RandomOpponentRanks(MatchReports::StarUpgradeLevel(), Constants().TeamCount);
}

// With 8 teams and 3 deaths counted, the player's included, 5 teams remain and the place is 8 - 3
// + 1 = 6.
int GameManager::GetDeadRanking() const { return Constants().TeamCount - _deathCount + 1; }

} // namespace game
