#pragma once
// The in-match HUD panel (`Game`): the ranking with the player's own row and the crown, the clock and its
// warnings, the kill counter and its notification, the kill-streak bar with the frenzy banner, the steering
// hint and the floating feedback over members. It listens to the registry (ranking and feedback), the clock
// (display and countdown), the leaders (kills, the player's first steer) and the match (a new match); the
// match is told back through the kill-streak bar face it publishes (game/match/HudFace.h). HudScreen builds
// it and wires these references; UIManager shows and hides it with the match's state. Main thread only.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/match/HudFace.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

class MinionBase;
class MinionLeader;
class MultipleImageFill;
class PulseAnimator;
class UIKillNotification;
class UIRealTimeRankingElement;
class UITimerFeedback;
enum class STATES;

class HudPanel : public engine::Component, public IKillStreakBar {
public:
    struct EditorReferences {
        engine::Ref<engine::GameObject> Game;
        std::vector<engine::Ref<UIRealTimeRankingElement>> rankingElements; // top first
        engine::Ref<UIRealTimeRankingElement> localPlayerRanking;
        /// Crown icons of the ranking rows (one per row, then the player's row), shown on the crown's team.
        std::vector<engine::Ref<engine::GameObject>> rankingCrowns;
        engine::Ref<engine::Text> TimerText;
        engine::Ref<UIKillNotification> KillNotification;
        engine::Ref<UITimerFeedback> TimerFeedback;
        engine::Ref<engine::Text> KillText;
        engine::Ref<engine::GameObject> Tuto;
        engine::Ref<PulseAnimator> RestartAnimator; // optional
        engine::Ref<MultipleImageFill> KillstreakBar;
        engine::Ref<engine::GameObject> KillStreakPanel;
        engine::Ref<engine::GameObject> FrenzyPanel;
    } references;

    int Kill() const { return _kill; }
    void UpdatePoints() { _updatePointsThisFrame = true; }
    /// The ranking refresh itself (normally run once at the end of a frame when due).
    void RefreshRanking();
    /// How many ranking refreshes ran (one per frame at most, however many joins the frame had).
    int RankingRefreshes() const { return _rankingRefreshes; }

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
    void HideTimerWarning();
    void HideTuto();
    /// A new match on this panel: the kill counter reads 0 and no warning shows.
    void Reset();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine EndOfFrameRefresh();
    void OnLeaderSpawned(MinionLeader& leader);
    void OnStateChanged(STATES state);

    int _kill = 0;
    bool _updatePointsThisFrame = false;
    int _rankingRefreshes = 0;
    bool _subscribed = false;
    std::vector<engine::SubscriptionId> _subs; // in the order OnDestroy removes them
    engine::RoutineHandle _frenzyHide;
};

} // namespace game
