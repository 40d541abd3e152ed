/*
 * Switches the game canvas between the HUD and a results screen, and passes calls on to whichever
 * screen is wired or published. Start fits the layout to the screen, resets to the HUD and listens
 * to the match: its end opens the results, or records and leaves the match when none open. The
 * screens are looked up again at each call, so a missing one turns the call into a no-op or a
 * neutral answer (0, false, null or -1).
 */
#include "game/ui/UIManager.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/boot/Config.h"
#include "game/match/GameManager.h"
#include "game/ui/GameOverScreenController.h"
#include "game/ui/UIBuild.h"

namespace game {

void UIManager::Awake() { RegisterInstance(); }

void UIManager::Start()
{
    // The layout is set before the HUD is shown by Reset, and the match events are attached last,
    // so a handler finds the canvas already in its in-match state.
    ApplyAspectRule();
    Reset();
    if (GameManager* match = GameManager::Instance()) {
        _subscribed = true;
        _resultsSub = match->showGameOverScreens.Add([this](bool dead) {
            // Only a negative result means that no screen opened. Zero or a positive position
            // leaves the match to the results, whose buttons end it.
            if (GameOver(dead) < 0)
                LeaveWithoutResults(dead);
        });
        _doubleSub = match->doubleRewardClosed.Add([this] { DoubleXPWatched(); });
    }
}

void UIManager::OnDestroy()
{
    if (_subscribed) // a duplicate never subscribed; by now Instance() already reads null
        if (GameManager* match = GameManager::Instance()) {
            // Both handlers capture this as a plain pointer, so they must be gone from the match's
            // events before this object is.
            match->showGameOverScreens.Remove(_resultsSub);
            match->doubleRewardClosed.Remove(_doubleSub);
        }
    Singleton::OnDestroy();
}

void UIManager::LeaveWithoutResults(bool dead)
{
    // No results to show (no results screen, no leader left, or none of the player's): the match is still
    // recorded and left, or the scene would wait on a screen that never comes.
    if (GameManager* match = GameManager::Instance()) {
        // The end is reported before the leave flow starts, with the position asked from the match
        // itself because no results screen supplied one.
        match->NimbraGameEnd(match->EndPosition(), dead);
        match->InterstitialEndGame(dead);
    }
}

void UIManager::ApplyAspectRule()
{
    // The aspect is width over height: 1080 x 2400 gives 0.45 and is adjusted, while exactly 0.5
    // is left alone.
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || camera->aspect() >= kTallAspect)
        return;
    // Very tall screens: the HUD's top edge moves below the notch, and the layout follows the width only.
    if (engine::GameObject* game = references.Game.Get())
        if (auto* rect = game->GetComponent<engine::RectTransform>()) {
            // With stretched anchors the top edge sits at offsetMax.y = anchoredPosition.y + sizeDelta.y * (1 -
            // pivot.y).
            const float bottom = rect->anchoredPosition.y - rect->sizeDelta.y * rect->pivot.y;
            // The bottom edge is held and only the top moves, so size and position must change
            // together. With position 0, size delta 0 and pivot 0.5, bottom is 0, the size delta
            // becomes -80 and the position -40; the top is then -40 - 80 * 0.5 = -80.
            const float top = kTallTopOffset;
            rect->sizeDelta.y = top - bottom;
            rect->anchoredPosition.y = bottom + rect->sizeDelta.y * rect->pivot.y;
        }
    if (engine::Canvas* canvas = references.Canvas.Get())
        if (auto* scaler = canvas->gameObject().GetComponent<engine::CanvasScaler>())
            scaler->matchWidthOrHeight = 0;
}

GameOverScreenController* UIManager::CurrentGameoverScreen() const
{
    // The leaderboard's variant needs the leaderboard's own screen; until there is one the classic results
    // show, and leave as they always do.
    GameOverScreenController* board = references.GameOverLeaderboard.Get();
    if (board && IsLeaderboardEnabled())
        return board;
    const IResultsScreens* results = Results();
    return results ? results->Screen() : nullptr;
}

void UIManager::ShowGameUI()
{
    // This touches the canvas's enabled flag only. The Game object that ShowResultsScreen and
    // Reset switch has its own state, so a HUD hidden for the results stays hidden after this
    // call.
    if (engine::Canvas* canvas = references.Canvas.Get())
        canvas->SetEnabled(true);
}

void UIManager::HideGameUI()
{
    if (engine::Canvas* canvas = references.Canvas.Get())
        canvas->SetEnabled(false);
}

void UIManager::SetPointersShown(bool shown)
{
    if (LeaderPointers* pointers = references.Pointers.Get())
        pointers->SetShown(shown);
}

void UIManager::SetGameOverActive(bool active)
{
    // A null current matches neither screen, so passing false hides both without asking which
    // variant is on.
    GameOverScreenController* current = active ? CurrentGameoverScreen() : nullptr;
    // The leaderboard screen's own view (its Play) joins here with the global leaderboard.
    const IResultsScreens* results = Results();
    // Both screens are visited on each call, so a change of variant cannot leave the other one up.
    for (GameOverScreenController* screen :
         {results ? results->Screen() : nullptr, references.GameOverLeaderboard.Get()})
        if (screen)
            ui::SetShown(&screen->gameObject(), screen == current);
}

void UIManager::ShowResultsScreen()
{
    if (HudPanel* hud = references.Hud.Get())
        hud->HideTimerWarning();
    // The results are selected first, then the HUD panel and the pointers go; the pointers are a
    // separate reference and need their own call.
    SetGameOverActive(true);
    ui::SetShown(references.Game.Get(), false);
    SetPointersShown(false);
}

void UIManager::Reset()
{
    // The canvas's enabled flag and the pointers' visibility are not touched here; they have their
    // own calls.
    ui::SetShown(references.Game.Get(), true);
    SetGameOverActive(false);
    if (IResultsScreens* results = Results())
        results->Reset();
    if (HudPanel* hud = references.Hud.Get())
        hud->Reset();
}

int UIManager::Kill() const
{
    const HudPanel* hud = references.Hud.Get();
    return hud ? hud->Kill() : 0;
}

void UIManager::UpdatePoints()
{
    if (HudPanel* hud = references.Hud.Get())
        hud->UpdatePoints();
}

UIArrowhead* UIManager::AddArrowhead(int teamID)
{
    LeaderPointers* pointers = references.Pointers.Get();
    // Null without the pointers, so the caller has to check the arrowhead before using it.
    return pointers ? pointers->AddArrowhead(teamID) : nullptr;
}

void UIManager::SetArrow(int teamID, bool active)
{
    if (LeaderPointers* pointers = references.Pointers.Get())
        pointers->SetArrow(teamID, active);
}

void UIManager::ShowKill(int teamId)
{
    if (HudPanel* hud = references.Hud.Get())
        hud->ShowKill(teamId);
}

void UIManager::FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size)
{
    if (HudPanel* hud = references.Hud.Get())
        hud->FeedbackMinionEnrolled(minion, text, size);
}

void UIManager::FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size, engine::Color colour)
{
    if (HudPanel* hud = references.Hud.Get())
        hud->FeedbackMinionEnrolled(minion, text, size, colour);
}

void UIManager::SetKillstreakBarColor()
{
    if (HudPanel* hud = references.Hud.Get())
        hud->SetKillstreakBarColor();
}

bool UIManager::IncrementKillStreak()
{
    HudPanel* hud = references.Hud.Get();
    // Without a HUD the streak never counts as reached, and nothing is incremented.
    return hud && hud->IncrementKillStreak();
}

void UIManager::BlinkAndEmptyBar(float blink, float empty)
{
    if (HudPanel* hud = references.Hud.Get())
        hud->BlinkAndEmptyBar(blink, empty);
}

void UIManager::UpdateKatamariBar()
{
    if (HudPanel* hud = references.Hud.Get())
        hud->UpdateKatamariBar();
}

void UIManager::SetTimer(int remainingTime)
{
    if (HudPanel* hud = references.Hud.Get())
        hud->SetTimer(remainingTime);
}

void UIManager::ShowTimer(int secondsLeft, bool halftime)
{
    if (HudPanel* hud = references.Hud.Get())
        hud->ShowTimer(secondsLeft, halftime);
}

void UIManager::HideTuto()
{
    if (HudPanel* hud = references.Hud.Get())
        hud->HideTuto();
}

int UIManager::GameOver(bool dead)
{
    IResultsScreens* results = Results();
    // With no results published the answer is -1, the same sign as "nothing to show", so the
    // handler in Start treats both cases alike.
    return results ? results->GameOver(dead) : -1;
}

void UIManager::CALLBACK_BUTTON_QUIT()
{
    if (IResultsScreens* results = Results())
        results->CALLBACK_BUTTON_QUIT();
}

void UIManager::DoubleXPVideo()
{
    if (IResultsScreens* results = Results())
        results->DoubleXPVideo();
}

// The match's doubleRewardClosed event ends up here, through the handler that Start adds.
void UIManager::DoubleXPWatched()
{
    if (IResultsScreens* results = Results())
        results->DoubleXPWatched();
}

void UIManager::CALLBACK_BUTTON_START_BIGGER_RV()
{
    if (IResultsScreens* results = Results())
        results->CALLBACK_BUTTON_START_BIGGER_RV();
}

void UIManager::CALLBACK_BUTTON_START_BIGGER_NOTHANKS()
{
    if (IResultsScreens* results = Results())
        results->CALLBACK_BUTTON_START_BIGGER_NOTHANKS();
}

void UIManager::CALLBACK_BUTTON_FS_TIMER()
{
    if (IResultsScreens* results = Results())
        results->CALLBACK_BUTTON_FS_TIMER();
}

void UIManager::CALLBACK_BUTTON_FS_DEAD()
{
    if (IResultsScreens* results = Results())
        results->CALLBACK_BUTTON_FS_DEAD();
}

bool UIManager::GameOverButtonActive() const
{
    const IResultsScreens* results = Results();
    // False when no results are published, so a caller that waits for the button must not wait on
    // this alone.
    return results && results->GameOverButtonActive();
}

bool UIManager::Leaving() const
{
    const IResultsScreens* results = Results();
    return results && results->Leaving();
}

} // namespace game
