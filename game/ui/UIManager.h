#pragma once
// The controller of the game canvas: the in-match HUD and the results. Other code never touches the HUD's
// widgets: it calls this, or raises the events this listens to (the registry's ranking and feedback events,
// the leaders' arrowhead and kill events, the clock's display and countdown, the match's state). The match
// (a floor below) is told back through the kill-streak bar face it reads (game/match/HudFace.h).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/match/HudFace.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Scene;
class Text;
class Transform;
} // namespace engine

namespace game {

class GameOverScreenController;
class MinionBase;
class MinionLeader;
class MultipleImageFill;
class PulseAnimator;
class SkinUnlockPanel;
class UIArrowhead;
class UIKillNotification;
class UIRealTimeRankingElement;
class UITimerFeedback;
enum class STATES;

class UIManager : public engine::Singleton<UIManager>, public IKillStreakBar {
public:
    static constexpr float kTallAspect = 0.5f; // width / height below which the HUD's top edge moves down
    static constexpr float kTallTopOffset = -80;

    struct EditorReferences {
        engine::Ref<engine::Canvas> Canvas;
        engine::Ref<engine::GameObject> CanvasOffscreenIndicator;
        engine::Ref<engine::GameObject> Game;
        /// Builds one arrowhead under the given parent (the off-screen indicator canvas).
        std::function<UIArrowhead&(engine::Scene&, engine::Transform&)> arrowhead;
        std::vector<engine::Ref<UIRealTimeRankingElement>> rankingElements; // top first
        engine::Ref<UIRealTimeRankingElement> localPlayerRanking;
        engine::Ref<engine::Text> TimerText;
        engine::Ref<UIKillNotification> KillNotification;
        engine::Ref<UITimerFeedback> TimerFeedback;
        engine::Ref<engine::Text> KillText;
        engine::Ref<engine::GameObject> Tuto;
        engine::Ref<PulseAnimator> RestartAnimator; // optional
        engine::Ref<MultipleImageFill> KillstreakBar;
        engine::Ref<engine::GameObject> KillStreakPanel;
        engine::Ref<engine::GameObject> FrenzyPanel;
        engine::Ref<GameOverScreenController> GameOver;
        engine::Ref<GameOverScreenController> GameOverLeaderboard;
        engine::Ref<engine::GameObject> SkinUnlockPanelOld;
        engine::Ref<engine::GameObject> SkinUnlockPanelNew;
        /// Crown icons of the ranking rows (one per row, then the player's row), shown on the crown's team.
        std::vector<engine::Ref<engine::GameObject>> rankingCrowns;
        /// Under the off-screen and on-screen indicator canvases: where the arrowheads go.
        engine::Ref<engine::GameObject> offscreenArrowParent;
        engine::Ref<engine::GameObject> onscreenArrowParent;
        /// Paddings of every leader's pointer, in canvas units of the HUD (see OffScreenIndicator).
        float pointerPaddingSide = 160, pointerPaddingUp = 240, pointerPaddingDown = 200;
        int pointerMode = 0; // OffScreenIndicator::mode
    } references;

    std::map<int, engine::Ref<engine::GameObject>> _arrowsList; // team ID -> its arrowhead object
    engine::Ref<engine::Button> _gameOverButton;
    int kill = 0;
    int PlayerPosition = 0;
    bool PlayerDied = false;
    double PopCounter = 0;
    bool updatePointsThisFrame = false;
    bool inputDetected = false;

    int Kill() const { return kill; }
    GameOverScreenController* CurrentGameoverScreen() const;

    void ShowGameUI();
    void HideGameUI();
    /// The leaders' edge pointers, their markers and the player's "YOU": hidden while a break screen shows.
    void SetPointersShown(bool shown);
    void SetGameOverActive(bool active);
    void UpdatePoints() { updatePointsThisFrame = true; }
    UIArrowhead* AddArrowhead(int teamID);
    void SetArrow(int teamID, bool active);
    void ShowKill(int teamId);
    void FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size);
    void FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size, engine::Color colour);
    void SetKillstreakBarColor();
    bool IncrementKillStreak() override;
    void BlinkAndEmptyBar(float blink, float empty) override;
    void EmptyKillstreakBar(float empty);
    void UpdateKatamariBar();
    void SetTimer(int remainingTime);
    void ShowTimer(int secondsLeft, bool halftime);
    void HideTuto();
    static constexpr float kBannerSlide = 0.25f, kBannerHold = 1; // the banner's full slide, real seconds
    static constexpr float kResultsAfterSlide = 1.5f, kResultsAfterStill = 0.2f;
    static constexpr float kRowPopGap = 0.05f;
    static constexpr float kContinueAlpha = 0.59f;

    /// Opens the results and returns the player's final position: -1 when no leader is left, -2 when the
    /// player's leader is not among them (nothing shows then).
    int GameOver(bool dead);
    /// Leaves the results: the count-up when population is counted, else the interstitial and the reload.
    void CALLBACK_BUTTON_QUIT();
    void DoubleXPVideo();
    void DoubleXPWatched();
    void CALLBACK_BUTTON_START_BIGGER_RV();
    void CALLBACK_BUTTON_START_BIGGER_NOTHANKS();
    void CALLBACK_BUTTON_FS_TIMER();
    void CALLBACK_BUTTON_FS_DEAD();
    void ActiveGameOverButton();
    void ShowStartBiggerGroups();
    /// The results list: biggest first, the dead leaders moved to the end in list order.
    static std::vector<MinionLeader*> OrderedResults();
    /// The rows and the continue button are up (after the banner and the rows' entrance).
    bool GameOverButtonActive() const { return _continueActive; }
    bool Leaving() const { return _leaving; }
    void Reset();

    /// How many ranking refreshes ran (one per frame at most, however many joins the frame had).
    int RankingRefreshes() const { return _rankingRefreshes; }
    /// The ranking refresh itself (normally run once at the end of a frame when due).
    void RefreshRanking();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct LeaderSubscriptions {
        engine::Ref<MinionLeader> leader;
        engine::SubscriptionId color = 0, bounty = 0, hidden = 0;
    };
    engine::Routine EndOfFrameRefresh();
    void OnLeaderSpawned(MinionLeader& leader);
    void OnStateChanged(STATES state);
    void ApplyAspectRule();
    void SetIndicatorsEnabled(bool enabled);
    int FillRows(GameOverScreenController& screen, const std::vector<MinionLeader*>& list);
    engine::Routine GameOverEndScreen(bool dead, float delay);
    engine::Routine LeaveFlow();
    engine::Routine PopulationCounter(bool showInterstitial);
    engine::Routine PopPopulation();
    void StartCountUp(bool showInterstitial);
    SkinUnlockPanel* CountUpPanel() const;
    void UpdatePopulationCount(double start, double now, double end);
    void PresentResultsOffer();

    int _rankingRefreshes = 0;
    std::vector<LeaderSubscriptions> _leaderSubs;
    std::vector<engine::SubscriptionId> _subs; // in the order of Unsubscribe's list
    engine::RoutineHandle _frenzyHide;
    engine::SubscriptionId _resultsSub = 0, _doubleSub = 0;
    bool _leaving = false; // the leave flow or the double reward runs: later taps do nothing
    bool _continueActive = false;
    bool _pulse = false; // the count-up's beat on the population text
    float _pulseStart = 0;
};

} // namespace game
