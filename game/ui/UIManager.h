#pragma once
// The controller of the game canvas: it switches the canvas between the in-match HUD and the results with the
// match's state, and keeps the operations other code calls on the game canvas. Each screen does its own work:
// the HUD panel (HudPanel: ranking, clock, kills, kill-streak bar, hint), the leaders' arrowheads
// (LeaderPointers) and the results (published here as IResultsScreens by whoever builds them); the operations
// below hand each call to the screen it belongs to. Without a results screen a match is recorded and left at
// once. Main thread only.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/crowd/MatchView.h"
#include "game/ui/HudPanel.h"
#include "game/ui/LeaderPointers.h"

namespace engine {
class Canvas;
class GameObject;
} // namespace engine

namespace game {

class GameOverScreenController;
class MinionBase;
class UIArrowhead;

/// What the match's end asks of the results (the results screens' controller answers).
class IResultsScreens {
public:
    /// Opens the results and returns the player's final position, or a negative value when there is nothing
    /// to show (no leader left, none of the player's).
    virtual int GameOver(bool dead) = 0;
    virtual void CALLBACK_BUTTON_QUIT() = 0;
    virtual void DoubleXPVideo() = 0;
    virtual void DoubleXPWatched() = 0;
    virtual void CALLBACK_BUTTON_START_BIGGER_RV() = 0;
    virtual void CALLBACK_BUTTON_START_BIGGER_NOTHANKS() = 0;
    virtual void CALLBACK_BUTTON_FS_TIMER() = 0;
    virtual void CALLBACK_BUTTON_FS_DEAD() = 0;
    /// The classic results screen.
    virtual GameOverScreenController* Screen() const = 0;
    /// A new match on this canvas: the count-up panels hidden, the continue button off until the results.
    virtual void Reset() = 0;
    /// The rows and the continue button are up (after the banner and the rows' entrance).
    virtual bool GameOverButtonActive() const = 0;
    /// The leave flow or the double reward runs.
    virtual bool Leaving() const = 0;

protected:
    ~IResultsScreens() = default;
};

class UIManager : public engine::Singleton<UIManager> {
public:
    static constexpr float kTallAspect = 0.5f; // width / height below which the HUD's top edge moves down
    static constexpr float kTallTopOffset = -80;

    struct EditorReferences {
        engine::Ref<engine::Canvas> Canvas;
        engine::Ref<engine::GameObject> CanvasOffscreenIndicator;
        engine::Ref<engine::GameObject> Game; // the HUD panel
        engine::Ref<HudPanel> Hud;
        engine::Ref<LeaderPointers> Pointers;
        /// The leaderboard's own results screen, once the leaderboard builds one.
        engine::Ref<GameOverScreenController> GameOverLeaderboard;
    } references;

    /// The results screens' controller publishes itself for as long as it lives.
    static void PublishResults(engine::Component& owner, IResultsScreens& results) { _results.Set(owner, results); }
    static void WithdrawResults(const engine::Component& owner) { _results.Clear(owner); }
    static IResultsScreens* Results() { return _results.Get(); }

    /// The leaderboard screen when the leaderboard is on and has one, else the classic screen.
    GameOverScreenController* CurrentGameoverScreen() const;
    void ShowGameUI();
    void HideGameUI();
    /// The leaders' edge pointers, their markers and the player's "YOU": hidden while a break screen shows.
    void SetPointersShown(bool shown);
    void SetGameOverActive(bool active);
    /// The HUD gives way to the selected results screen.
    void ShowResultsScreen();
    void Reset();

    // The HUD's operations (HudPanel, LeaderPointers).
    int Kill() const;
    void UpdatePoints();
    UIArrowhead* AddArrowhead(int teamID);
    void SetArrow(int teamID, bool active);
    void ShowKill(int teamId);
    void FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size);
    void FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size, engine::Color colour);
    void SetKillstreakBarColor();
    bool IncrementKillStreak();
    void BlinkAndEmptyBar(float blink, float empty);
    void UpdateKatamariBar();
    void SetTimer(int remainingTime);
    void ShowTimer(int secondsLeft, bool halftime);
    void HideTuto();

    // The results' operations (IResultsScreens).
    int GameOver(bool dead);
    void CALLBACK_BUTTON_QUIT();
    void DoubleXPVideo();
    void DoubleXPWatched();
    void CALLBACK_BUTTON_START_BIGGER_RV();
    void CALLBACK_BUTTON_START_BIGGER_NOTHANKS();
    void CALLBACK_BUTTON_FS_TIMER();
    void CALLBACK_BUTTON_FS_DEAD();
    bool GameOverButtonActive() const;
    bool Leaving() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ApplyAspectRule();
    void LeaveWithoutResults(bool dead);

    static inline PublishedFace<IResultsScreens> _results;
    bool _subscribed = false;
    engine::SubscriptionId _resultsSub = 0, _doubleSub = 0;
};

} // namespace game
