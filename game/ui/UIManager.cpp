/*
 * Drives the match HUD and the whole results flow up to leaving the match. Start subscribes to the
 * spawner, the crowd registry, the timer and the match, and their events update texts, arrowheads
 * and popups; the ranking is redrawn once at the end of a frame when updatePointsThisFrame is set.
 * When the match ends, GameOver picks a screen and fills it, GameOverEndScreen brings in the
 * popups after a delay, and ActiveGameOverButton then opens the way out. Quit and the double
 * reward share the _leaving flag, so only the first of them acts. From there the flow goes through
 * the population count-up, an interstitial or a direct reset, depending on the configs and on
 * PlayerDied.
 */
#include "game/ui/UIManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/IAudio.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Ease.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ai/AdaptiveDifficultyController.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/ExtraTimeConfig.h"
#include "game/config/ItemsConfig.h"
#include "game/config/StartBiggerGameOver.h"
#include "game/config/ThreeSkullConfig.h"
#include "game/crowd/LeaderMarker.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionDatas.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/Player.h"
#include "game/match/GameManager.h"
#include "game/match/GameState.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/services/Nimbra.h"
#include "game/skins/Inventory.h"
#include "game/skins/Skin.h"
#include "game/ui/ExtraTimeUIManager.h"
#include "game/ui/GameOverScreenController.h"
#include "game/ui/InGameFeedback.h"
#include "game/ui/MultipleImageFill.h"
#include "game/ui/OffScreenIndicator.h"
#include "game/ui/OfferAutopilot.h"
#include "game/ui/PoolManager.h"
#include "game/ui/PulseAnimator.h"
#include "game/ui/SkinUnlockPanel.h"
#include "game/ui/UIArrowhead.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UIGameOverRankingElement.h"
#include "game/ui/UIKillNotification.h"
#include "game/ui/UIRealTimeRankingElement.h"
#include "game/ui/UITimerFeedback.h"
#include <cmath>

namespace game {
namespace {

constexpr int kPlayerTeam = 1;
constexpr float kFeedbackDepth = 2; // the floating text starts this far toward -z from the member
// The results' movements, in canvas units: the banner comes in from the right and leaves upward; the popups
// rise from below the window.
constexpr float kBannerEntry = 1600;
constexpr float kBannerExit = 1100;
constexpr float kPopUpHiddenY = -2000;

// Works on a copy, so forcing the alpha to 1 leaves the skin's own colour alone. Team texts, bars
// and popups take their colour here and are opaque whatever alpha the skin holds.
engine::Color TeamColor(int teamId)
{
    engine::Color c = Inventory::ForTeam(teamId).UITextColor;
    c.a = 1;
    return c;
}

std::string KillLine(int kills) { return engine::Localization::Get("_KILL") + ": " + std::to_string(kills); }

// Differs from the leader's IsPlayer flag: this needs a Player component that is also enabled at
// this moment.
bool PlayerControlled(const MinionLeader& leader)
{
    const Player* control = leader.gameObject().GetComponent<Player>();
    return control && control->enabled();
}

} // namespace

void UIManager::Awake()
{
    // A duplicate stops here, before it could replace the published HUD of the registered
    // instance.
    if (!RegisterInstance())
        return;
    HudFace::Publish(*this, static_cast<IKillStreakBar&>(*this));
}

void UIManager::OnEnable() { UpdateKatamariBar(); }

void UIManager::Start()
{
    ApplyAspectRule();
    // Has to run before the button wiring below, because it is Reset that looks up
    // _gameOverButton.
    Reset();
    UpdateKatamariBar();

    // Handles go into _subs in a fixed order that OnDestroy relies on: 0 is the spawner, 1 to 3
    // the registry, 4 and 5 the timer, 6 the match state, 7 the kill notification. A missing
    // source still pushes zeros so that later handles keep their index.
    if (SpawnManager* spawner = SpawnManager::Instance())
        _subs.push_back(spawner->leaderSpawned.Add([this](MinionLeader& leader) { OnLeaderSpawned(leader); }));
    else
        _subs.push_back(0);
    if (MinionManager* registry = MinionManager::Instance()) {
        _subs.push_back(registry->rankingChanged.Add([this] { UpdatePoints(); }));
        _subs.push_back(registry->feedbackRequested.Add([this](MinionBase& body, const std::string& text, float size) {
            FeedbackMinionEnrolled(body, text, size);
        }));
        _subs.push_back(registry->offscreenIndicatorsToggled.Add([this](bool on) { SetIndicatorsEnabled(on); }));
    } else {
        // Holds slots 1 to 3, one for each registry event above.
        _subs.insert(_subs.end(), 3, 0);
    }
    if (TimerManager* timer = TimerManager::Instance()) {
        _subs.push_back(timer->displayChanged.Add([this](int seconds) { SetTimer(seconds); }));
        _subs.push_back(timer->countdownFeedback.Add([this](int seconds, bool half) { ShowTimer(seconds, half); }));
        // Shows the current time at once; otherwise the text would wait for the next
        // displayChanged event.
        SetTimer(timer->ShownSeconds());
    } else {
        _subs.insert(_subs.end(), 2, 0);
    }
    if (GameManager* match = GameManager::Instance())
        _subs.push_back(match->stateChanged.Add([this](STATES state) { OnStateChanged(state); }));
    else
        _subs.push_back(0);
    _subs.push_back(MinionLeader::killNotification.Add([this](int teamId) { ShowKill(teamId); }));
    if (GameManager* match = GameManager::Instance()) {
        // Kept outside _subs, in its own handle, as is the double reward's below, so the count of
        // eight checked in OnDestroy is not disturbed.
        _resultsSub = match->showGameOverScreens.Add([this](bool dead) {
            if (GameOver(dead) >= 0)
                return;
            // No results to show (no leader left, or none of the player's): the match is still recorded and
            // left, or the scene would wait on a screen that never comes.
            if (GameManager* m = GameManager::Instance()) {
                m->NimbraGameEnd(m->EndPosition, dead);
                m->InterstitialEndGame(dead);
            }
        });
        _doubleSub = match->doubleRewardClosed.Add([this] { DoubleXPWatched(); });
    }
    if (engine::Button* button = _gameOverButton.Get())
        button->onClick.Add([this] { CALLBACK_BUTTON_QUIT(); });
    // Both screens are wired, since the one in use is chosen again on each call of
    // CurrentGameoverScreen.
    for (GameOverScreenController* screen : {references.GameOver.Get(), references.GameOverLeaderboard.Get()})
        if (engine::Button* rv = screen ? screen->RVButton.Get() : nullptr)
            rv->onClick.Add([this] { DoubleXPVideo(); });
    StartRoutine(EndOfFrameRefresh());
}

void UIManager::OnDestroy()
{
    if (_subs.size() == 8) { // a duplicate never subscribed; by now Instance() already reads null
        // Each source is looked up again because it may have been destroyed before the HUD; its
        // events then need no removal.
        if (SpawnManager* spawner = SpawnManager::Instance())
            spawner->leaderSpawned.Remove(_subs[0]);
        if (MinionManager* registry = MinionManager::Instance()) {
            registry->rankingChanged.Remove(_subs[1]);
            registry->feedbackRequested.Remove(_subs[2]);
            registry->offscreenIndicatorsToggled.Remove(_subs[3]);
        }
        if (TimerManager* timer = TimerManager::Instance()) {
            timer->displayChanged.Remove(_subs[4]);
            timer->countdownFeedback.Remove(_subs[5]);
        }
        if (GameManager* match = GameManager::Instance()) {
            match->stateChanged.Remove(_subs[6]);
            match->showGameOverScreens.Remove(_resultsSub);
            match->doubleRewardClosed.Remove(_doubleSub);
        }
        // This event belongs to the MinionLeader class, not to an object of the scene, so it
        // outlives the HUD. Left in place, its handler would be called with a dangling this.
        MinionLeader::killNotification.Remove(_subs[7]);
    }
    // Leaders that are already gone read null through their Ref and are skipped. For the others
    // the arrowHidden handler holds a plain this, so it must not survive the HUD.
    for (LeaderSubscriptions& s : _leaderSubs)
        if (MinionLeader* leader = s.leader.Get()) {
            leader->arrowColorRequested.Remove(s.color);
            leader->bountyMarked.Remove(s.bounty);
            leader->arrowHidden.Remove(s.hidden);
        }
    HudFace::Withdraw(*this);
    Singleton::OnDestroy();
}

// Applies only when the camera's aspect is below kTallAspect. It moves the top edge of the Game
// rect while keeping its bottom edge where it was, whatever the pivot is.
void UIManager::ApplyAspectRule()
{
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || camera->aspect() >= kTallAspect)
        return;
    // Very tall screens: the HUD's top edge moves below the notch, and the layout follows the width only.
    if (engine::GameObject* game = references.Game.Get())
        if (auto* rect = game->GetComponent<engine::RectTransform>()) {
            // With stretched anchors the top edge sits at offsetMax.y = anchoredPosition.y + sizeDelta.y * (1 -
            // pivot.y).
            const float bottom = rect->anchoredPosition.y - rect->sizeDelta.y * rect->pivot.y;
            const float top = kTallTopOffset;
            // With a pivot of 0.5, a bottom of 0 and a top offset of -100, the height delta
            // becomes -100 and the position -50. The top edge is then -50 - 100 * 0.5 = -100, and
            // the bottom edge -50 + 100 * 0.5 = 0, as before.
            rect->sizeDelta.y = top - bottom;
            rect->anchoredPosition.y = bottom + rect->sizeDelta.y * rect->pivot.y;
        }
    if (engine::Canvas* canvas = references.Canvas.Get())
        if (auto* scaler = canvas->gameObject().GetComponent<engine::CanvasScaler>())
            scaler->matchWidthOrHeight = 0;
}

// Can be null when the chosen screen is not wired, so callers test the result.
GameOverScreenController* UIManager::CurrentGameoverScreen() const
{
    return IsLeaderboardEnabled() ? references.GameOverLeaderboard.Get() : references.GameOver.Get();
}

void UIManager::ShowGameUI()
{
    if (engine::Canvas* canvas = references.Canvas.Get())
        canvas->SetEnabled(true);
}

// Only the canvas component is switched off. The objects under it stay active, unlike the Game
// object that GameOver hides.
void UIManager::HideGameUI()
{
    if (engine::Canvas* canvas = references.Canvas.Get())
        canvas->SetEnabled(false);
}

// Covers what has a canvas of its own: the two arrow layers and the label under the player's
// leader. GameOver calls this in addition to hiding the Game object. Each link may be missing, in
// which case that canvas is skipped.
void UIManager::SetPointersShown(bool shown)
{
    for (engine::GameObject* layer : {references.offscreenArrowParent.Get(), references.onscreenArrowParent.Get()})
        if (engine::Canvas* canvas = layer ? layer->GetComponent<engine::Canvas>() : nullptr)
            canvas->SetEnabled(shown);
    const MinionManager* registry = MinionManager::Instance();
    const MinionLeader* player = registry ? registry->GetLeader(kPlayerTeam) : nullptr;
    const LeaderMarker* marker = player ? player->gameObject().GetComponent<LeaderMarker>() : nullptr;
    if (engine::GameObject* label = marker ? marker->label() : nullptr)
        if (engine::Canvas* canvas = label->GetComponent<engine::Canvas>())
            canvas->SetEnabled(shown);
}

// Writes both screens on every call, so at most one is up: active shows the one that matches the
// leaderboard setting and hides the other, and inactive hides both.
void UIManager::SetGameOverActive(bool active)
{
    const bool leaderboard = IsLeaderboardEnabled();
    GameOverScreenController* classic = references.GameOver.Get();
    GameOverScreenController* board = references.GameOverLeaderboard.Get();
    // The leaderboard screen's own view (its Play) joins here with the global leaderboard.
    ui::SetShown(classic ? &classic->gameObject() : nullptr, active && !leaderboard);
    ui::SetShown(board ? &board->gameObject() : nullptr, active && leaderboard);
}

void UIManager::Reset()
{
    ui::SetShown(references.SkinUnlockPanelOld.Get(), false);
    ui::SetShown(references.SkinUnlockPanelNew.Get(), false);
    ui::SetShown(references.Game.Get(), true);
    SetGameOverActive(false);
    if (GameOverScreenController* screen = CurrentGameoverScreen())
        screen->DoReset();
    if (UITimerFeedback* warning = references.TimerFeedback.Get())
        warning->Hide();
    const GameManager* match = GameManager::Instance();
    // With EndGameFS the button is not looked up here, and ActiveGameOverButton leaves it alone
    // too. Otherwise it starts locked, so a tap cannot leave the results before they have been
    // presented.
    if (!(match && match->EndGameFS))
        if (GameOverScreenController* classic = references.GameOver.Get()) {
            _gameOverButton = classic->gameObject().GetComponent<engine::Button>();
            if (engine::Button* button = _gameOverButton.Get())
                button->interactable = false;
        }
    ui::SetText(references.KillText.Get(), KillLine(0));
}

// Can only hide the panel. A config that is not loaded counts the same as one that is not
// activated.
void UIManager::UpdateKatamariBar()
{
    const ThreeSkullConfig* katamari = LoadedConfig<ThreeSkullConfig>();
    if (!katamari || !katamari->Activated)
        ui::SetShown(references.KillStreakPanel.Get(), false);
    // With the upgrade economy's katamari upgrade, its length decides here once the upgrade manager exists.
}

void UIManager::SetTimer(int remainingTime)
{
    // Negative time is held at zero, so -3 shows 00:00, while 125 shows 02:05. Minutes are not
    // wrapped into hours, and the largest int still needs only 11 characters, which the buffer
    // holds.
    const int total = std::max(remainingTime, 0);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", total / 60, total % 60);
    ui::SetText(references.TimerText.Get(), buffer);
}

void UIManager::ShowTimer(int secondsLeft, bool halftime)
{
    if (UITimerFeedback* warning = references.TimerFeedback.Get())
        warning->Pop(secondsLeft, halftime);
}

void UIManager::HideTuto() { ui::SetShown(references.Tuto.Get(), false); }

void UIManager::Update()
{
    // Latches the press: it stays true until PopulationCounter clears it, and that routine polls
    // it to cut the count-up short.
    if (engine::Input::PointerPressedThisFrame())
        inputDetected = true;
    if (_pulse)
        if (SkinUnlockPanel* panel = CountUpPanel())
            if (engine::Text* count = panel->PopulationCount.Get())
                if (auto* rect = count->gameObject().GetComponent<engine::RectTransform>()) {
                    // Uses real time, so the beat does not depend on the game's time scale. The
                    // absolute sine gives two beats a second: the scale is 1 at t = 0, 1.2 at t =
                    // 0.25 and 1 again at t = 0.5.
                    const float t = engine::Time::RealtimeSinceStartup() - _pulseStart;
                    const float s = 1 + 0.2f * std::min(std::abs(std::sin(2 * 3.14159265f * t)), 1.0f);
                    rect->scale = {s, s};
                }

    // Paddings and the arrowheads' scale follow the window: they are pixels, the HUD is in canvas units.
    const engine::Canvas* canvas = references.Canvas.Get();
    const float hudScale = canvas ? canvas->scaleFactor() : 1.0f;
    const engine::UISystem* ui = engine::UISystem::Current();
    const float screenHeight = ui ? ui->screenSize().y : 1920.0f;
    MinionManager* registry = MinionManager::Instance();
    // Placed after the pulse on purpose of order: the count-up still beats without a registry, and
    // only the leaders' part needs one.
    if (!registry)
        return;
    // Team ids run from 1 up to and including GetNbTeam(). A team without a leader gives null and
    // is passed over.
    for (int team = 1; team <= registry->GetNbTeam(); ++team) {
        MinionLeader* leader = registry->GetLeader(team);
        if (!leader)
            continue;
        if (OffScreenIndicator* indicator = leader->gameObject().GetComponent<OffScreenIndicator>()) {
            indicator->mode = references.pointerMode;
            // Recomputed every frame, so a resized window is picked up. With a canvas scale of
            // 0.5, a padding of 80 canvas units becomes 40 pixels.
            indicator->paddingLeft = indicator->paddingRight = references.pointerPaddingSide * hudScale;
            indicator->paddingUp = references.pointerPaddingUp * hudScale;
            indicator->paddingDown = references.pointerPaddingDown * hudScale;
        }
        if (engine::GameObject* arrow = leader->Arrowhead.Get())
            if (UIArrowhead* head = arrow->GetComponent<UIArrowhead>())
                head->initScale = screenHeight / 1920.0f;
    }
}

// Runs for the life of the component. Waiting for the end of the frame lets several ranking
// changes in one frame cost a single redraw.
engine::Routine UIManager::EndOfFrameRefresh()
{
    for (;;) {
        co_await engine::WaitForEndOfFrame{};
        if (updatePointsThisFrame) {
            // Cleared before the redraw, so a request raised while RefreshRanking runs is kept for
            // the next frame instead of being wiped.
            updatePointsThisFrame = false;
            RefreshRanking();
        }
        // Each leader's count, as its late update left it (a dead leader's stays as it was).
        if (MinionManager* registry = MinionManager::Instance())
            for (int team = 1; team <= registry->GetNbTeam(); ++team)
                if (MinionLeader* leader = registry->GetLeader(team); leader && leader->enabled())
                    if (engine::GameObject* arrow = leader->Arrowhead.Get())
                        if (UIArrowhead* head = arrow->GetComponent<UIArrowhead>())
                            head->SetMinionCount(leader->ArrowCount);
    }
}

// Redraws the live ranking from one ordered list. The first rows show the leading teams; when the
// player's team is not among them, a separate row shows it with its true rank. An empty list
// leaves the rows as they were.
void UIManager::RefreshRanking()
{
    MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return;
    ++_rankingRefreshes;
    std::vector<MinionLeader*> L = registry->GetOrderedLeaderList();
    if (L.empty())
        return;
    // Must come before CurrentTeamIdWearingCrown is read below, so that the rows show the crown's
    // present owner.
    registry->UpdateCrown();
    // When even the first team has no members, sizes no longer tell who leads, and the leader
    // under player control is put on top. The rotation keeps the others in order: A, B, P, C
    // becomes P, A, B, C. Only this local list changes.
    if (registry->GetTeamSize(L[0]->GetTeamID()) <= 0) {
        auto it = std::find_if(L.begin(), L.end(), [](const MinionLeader* l) { return PlayerControlled(*l); });
        if (it != L.end())
            std::rotate(L.begin(), it, it + 1);
    }
    const GameManager* match = GameManager::Instance();
    const bool crownOff = match && match->CrownDisabled;
    // Zero stands for no crown, as team ids start at 1; showCrown then hides the mark on each row
    // it is called for.
    const int crownTeam = crownOff ? 0 : registry->CurrentTeamIdWearingCrown;
    auto showCrown = [&](size_t row, int team) {
        if (row < references.rankingCrowns.size())
            ui::SetShown(references.rankingCrowns[row].Get(), team == crownTeam && crownTeam > 0);
    };

    // Doubles as the crown index of the separate player row: rankingCrowns holds the R normal rows
    // first and that row's crown after them.
    const size_t R = references.rankingElements.size();
    bool playerShown = false;
    for (size_t i = 0; i < R && i < L.size(); ++i) {
        UIRealTimeRankingElement* row = references.rankingElements[i].Get();
        if (!row)
            continue;
        const int team = L[i]->GetTeamID();
        row->SetDisplay(true);
        row->Set(registry->GetTeamSize(team), static_cast<int>(i) + 1, L[i]->PlayerName);
        row->SetBarColor(L[i]->IsPlayer, TeamColor(team));
        showCrown(i, team);
        playerShown = playerShown || L[i]->IsPlayer;
    }
    // Fewer leaders than rows: the rest are switched off so they do not keep an earlier team.
    for (size_t i = L.size(); i < R; ++i)
        if (UIRealTimeRankingElement* row = references.rankingElements[i].Get())
            row->SetDisplay(false);

    UIRealTimeRankingElement* local = references.localPlayerRanking.Get();
    // The player is already in a normal row, so the separate one would show the same team twice.
    // Returning here also skips the restart hint at the end.
    if (playerShown) {
        if (local)
            local->SetDisplay(false);
        return;
    }
    auto it = std::find_if(L.begin(), L.end(), [](const MinionLeader* l) { return l->IsPlayer; });
    if (it != L.end() && local) {
        const MinionLeader& player = **it;
        local->SetDisplay(true);
        // The rank comes from the place in the whole list, not from the row: with five rows and
        // the player seventh, this row reads 7.
        local->Set(registry->GetTeamSize(player.GetTeamID()), static_cast<int>(it - L.begin()) + 1, player.PlayerName);
        local->SetBarColor(true, TeamColor(player.GetTeamID()));
        showCrown(R, player.GetTeamID());
    }
    const TimerManager* timer = TimerManager::Instance();
    const float half = static_cast<float>(Constants().GameTimerDuration) * 0.5f;
    // Reached only when no normal row shows the player. With a match of 120 seconds the hint
    // starts once more than 60 have been played.
    if (timer && timer->GetPlayedTime() > half)
        if (PulseAnimator* restart = references.RestartAnimator.Get())
            restart->SetEnabled(true);
}

// Gives null when the arrow layer or the builder function is missing; the caller then wires
// nothing for that leader.
UIArrowhead* UIManager::AddArrowhead(int teamID)
{
    engine::GameObject* parent = references.offscreenArrowParent.Get();
    if (!parent || !references.arrowhead)
        return nullptr;
    UIArrowhead& head = references.arrowhead(gameObject().scene(), parent->transform());
    head.transform().SetAsFirstSibling();
    // A team whose leader spawns again overwrites its entry, so SetArrow reaches the newest
    // arrowhead.
    _arrowsList[teamID] = engine::Ref<engine::GameObject>(&head.gameObject());
    return &head;
}

void UIManager::SetArrow(int teamID, bool active)
{
    // Uses find and not the index operator, so asking for an unknown team does not add an empty
    // entry.
    auto it = _arrowsList.find(teamID);
    if (it != _arrowsList.end())
        ui::SetShown(it->second.Get(), active);
}

// Joins a new leader to its arrowhead and off-screen indicator. The handlers hold Refs because
// leader, arrowhead and indicator can each disappear before the others; each handler checks what
// it needs when it runs.
void UIManager::OnLeaderSpawned(MinionLeader& leader)
{
    const int team = leader.GetTeamID();
    UIArrowhead* head = AddArrowhead(team);
    if (!head)
        return;
    leader.Arrowhead = engine::Ref<engine::GameObject>(&head->gameObject());
    auto& indicator = leader.gameObject().AddComponent<OffScreenIndicator>();
    indicator.onScreenCanvas = references.onscreenArrowParent;
    indicator.offScreenCanvas = references.offscreenArrowParent;
    engine::Ref<UIArrowhead> headRef(head);
    indicator.pointerTurned = [headRef](float degrees) {
        if (UIArrowhead* h = headRef.Get())
            h->KeepCountUpright(degrees);
    };

    engine::Ref<MinionLeader> leaderRef(&leader);
    engine::Ref<OffScreenIndicator> indicatorRef(&indicator);
    LeaderSubscriptions subs;
    subs.leader = leaderRef;
    // Does more than the colour: it also sets name, rank image and the indicator's target and
    // pointer. Until the leader first raises this event, the indicator has not been given those
    // two objects here.
    subs.color = leader.arrowColorRequested.Add([leaderRef, headRef, indicatorRef] {
        MinionLeader* l = leaderRef.Get();
        UIArrowhead* h = headRef.Get();
        if (!l || !h)
            return;
        h->SetColor(TeamColor(l->GetTeamID()));
        // The player's leader wears its own "YOU" under its feet (LeaderMarker): no name over its crown.
        h->SetPlayerName(l->IsPlayer ? std::string() : l->PlayerName);
        h->SetRankImage(l->Rank);
        if (OffScreenIndicator* i = indicatorRef.Get()) {
            i->target = h->references.InsideScreenObject;
            i->pointer = h->references.OutsideScreenObject;
        }
    });
    subs.bounty = leader.bountyMarked.Add([headRef] {
        if (UIArrowhead* h = headRef.Get())
            h->SetBounty();
    });
    subs.hidden = leader.arrowHidden.Add([this, team] { SetArrow(team, false); });
    _leaderSubs.push_back(subs);
    // Gives the arrowhead a count straight away; later values come from EndOfFrameRefresh.
    head->SetMinionCount(leader.GetTeamSize());

    if (leader.IsPlayer)
        if (Player* control = leader.gameObject().GetComponent<Player>()) {
            engine::Ref<UIManager> self(this);
            // This handle is not stored, so OnDestroy cannot remove it. The Ref makes the handler
            // do nothing once the HUD is gone.
            control->tutorialHidden.Add([self] {
                if (UIManager* m = self.Get())
                    m->HideTuto();
            });
        }
}

void UIManager::SetIndicatorsEnabled(bool enabled)
{
    MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return;
    for (int team = 1; team <= registry->GetNbTeam(); ++team)
        if (MinionLeader* leader = registry->GetLeader(team))
            if (OffScreenIndicator* indicator = leader->gameObject().GetComponent<OffScreenIndicator>())
                indicator->SetEnabled(enabled);
}

// Other states are ignored; entering GAME asks for a fresh ranking and sets the kill streak bar to
// the player's colour, empty.
void UIManager::OnStateChanged(STATES state)
{
    if (state != STATES::GAME)
        return;
    UpdatePoints();
    SetKillstreakBarColor();
}

// Keeps two counts in step: the match's, and the local one behind the HUD text. Both rise even
// when the text or the popup is missing.
void UIManager::ShowKill(int teamId)
{
    if (GameManager* match = GameManager::Instance())
        match->IncrementKillCount(1);
    ++kill;
    if (engine::Text* text = references.KillText.Get()) {
        ui::SetText(text, KillLine(kill));
        ui::Punch(text->gameObject().GetComponent<engine::RectTransform>());
    }
    if (UIKillNotification* notification = references.KillNotification.Get()) {
        const MinionManager* registry = MinionManager::Instance();
        // The name and colour go in before Show starts the slide, so the popup does not come in
        // with the previous team's.
        notification->Set(registry ? registry->GetNameForTeam(teamId) : std::string(), TeamColor(teamId));
        notification->Show();
    }
}

void UIManager::FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size)
{
    // A body whose team id is below 1 has no team colour of its own and takes the player's: -1 and
    // 0 both become 1.
    FeedbackMinionEnrolled(minion, text, size, TeamColor(std::max(minion.GetTeamID(), kPlayerTeam)));
}

void UIManager::FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size, engine::Color colour)
{
    PoolManager* pools = PoolManager::Instance();
    // Without a pool, or when the pool has nothing to give, the text is skipped, but the haptic
    // below still runs.
    engine::GameObject* object = pools && pools->FeedbackPool ? pools->FeedbackPool->GetNext() : nullptr;
    if (InGameFeedback* feedback = object ? object->GetComponent<InGameFeedback>() : nullptr) {
        const engine::Vec3 at = minion.transform().position();
        // A member at z = 5 gets its text at z = 3, with the same x and y.
        feedback->SpawnFeedback(text, colour, size, {at.x, at.y, at.z - kFeedbackDepth});
    }
    if (GameManager* match = GameManager::Instance())
        match->Haptic();
}

void UIManager::SetKillstreakBarColor()
{
    MultipleImageFill* bar = references.KillstreakBar.Get();
    if (!bar)
        return;
    const Skin& skin = Inventory::ForTeam(kPlayerTeam);
    // One skin takes its shadow colour for the bar; the rest take their text colour. Alpha is
    // forced to 1 either way.
    engine::Color c = skin.Id == "SKELETON" ? skin.UIShadowColor : skin.UITextColor;
    c.a = 1;
    bar->SetColor(c);
    bar->SetFillAmount(0);
}

// Passes on what the bar answers to the added tier; with no bar it is false.
bool UIManager::IncrementKillStreak()
{
    MultipleImageFill* bar = references.KillstreakBar.Get();
    return bar && bar->AddTier();
}

// First step of a chain: the panel appears, the bar blinks, and the bar's callback hands over to
// EmptyKillstreakBar, which drains it and hides the panel.
void UIManager::BlinkAndEmptyBar(float blink, float empty)
{
    ui::SetShown(references.FrenzyPanel.Get(), true);
    if (MultipleImageFill* bar = references.KillstreakBar.Get()) {
        engine::Ref<UIManager> self(this);
        bar->Blink(blink, empty, [self](float e) {
            if (UIManager* m = self.Get())
                m->EmptyKillstreakBar(e);
        });
    }
}

void UIManager::EmptyKillstreakBar(float empty)
{
    if (MultipleImageFill* bar = references.KillstreakBar.Get())
        bar->EmptyBar(empty);
    // A hide left from an earlier frenzy would close the panel in the middle of this one, so it is
    // cancelled before the new one is set for the end of the drain.
    StopRoutine(_frenzyHide);
    engine::Ref<UIManager> self(this);
    _frenzyHide = Invoke(
        [self] {
            if (UIManager* m = self.Get())
                ui::SetShown(m->references.FrenzyPanel.Get(), false);
        },
        empty);
}

// Opens the results and returns the player's 1-based place. It gives -1 when there is no leader to
// list and -2 when none belongs to the player's team; both come back before a screen is shown,
// though the banner is already hidden and PlayerDied already set.
int UIManager::GameOver(bool dead)
{
    GameOverScreenController* screen = CurrentGameoverScreen();
    Nimbra::HideBanner();
    if (UITimerFeedback* warning = references.TimerFeedback.Get())
        warning->Hide();
    PlayerDied = dead;
    _continueActive = false;
    GameManager* match = GameManager::Instance();
    MinionManager* registry = MinionManager::Instance();

    int position = 0;
    std::string banner;
    if (!dead) {
        const std::vector<MinionLeader*> list = OrderedResults();
        if (list.empty())
            return -1;
        if (std::none_of(list.begin(), list.end(), [](const MinionLeader* l) { return l->GetTeamID() == kPlayerTeam; }))
            return -2;
        // Rows are filled now but stay at their hidden x; GameOverEndScreen fills them again and
        // makes them slide in. Without a screen, the registry supplies the place.
        position = screen ? FillRows(*screen, list) : (registry ? registry->GetPlayerPosition() : 0);
        banner = engine::Localization::Get("_TIMEOUT");
    } else {
        position = match ? match->GetDeadRanking() : 0;
        banner = engine::Localization::Get("_KILLED");
    }

    // Any one of these is enough to withdraw the offer: rewarded videos off, only the start-bigger
    // one allowed, or no video ready. A missing match does not withdraw it by itself.
    const bool noDouble = (match && (match->NoRV || match->OnlyStartBiggerRV)) || !Nimbra::IsRewardedVideoAvailable();
    if (screen) {
        ui::SetShown(screen->RVButton ? &screen->RVButton->gameObject() : nullptr, !noDouble);
        ui::SetShown(screen->GameOverRewardSlot.Get(), !noDouble);
    }
    if (!noDouble && !dead)
        Nimbra::OnRewardedVideoButtonShown("Double Reward");

    SetGameOverActive(true);
    ui::SetShown(references.Game.Get(), false);
    SetPointersShown(false);
    float delay = kResultsAfterStill;
    if (screen) {
        ui::SetShown(screen->GameOverTransition.Get(), true);
        ui::SetText(screen->GameOverTransitionText.Get(), banner);
        const ExtraTimeUIManager* extraTime = ExtraTimeUIManager::Instance();
        // The banner stays still in one case: extra time is enabled, its manager exists and it has
        // not been used. The delay before the popups then keeps its default.
        const bool slide = !extraTime || !Config<ExtraTimeConfig>().ExtraTimeEnabled || extraTime->ExtraTimeUsed;
        if (engine::RectTransform* rect = screen->GameOverTransitionRect.Get(); rect && slide) {
            // In from the right, a second in the middle, then away up: the results follow under it.
            delay = kResultsAfterSlide;
            // Remembers where the layout put the banner. From a rest of (0, 0) it starts at (1600,
            // 0), slides to (0, 0), waits, and leaves to (0, 1100).
            const engine::Vec2 rest = rect->anchoredPosition;
            rect->anchoredPosition = {rest.x + kBannerEntry, rest.y};
            engine::Ref<engine::RectTransform> target(rect);
            engine::Ref<engine::GameObject> transition = screen->GameOverTransition;
            auto get = [target] { return target ? target->anchoredPosition : engine::Vec2{}; };
            auto set = [target](engine::Vec2 p) {
                if (engine::RectTransform* r = target.Get())
                    r->anchoredPosition = p;
            };
            engine::Tween::To(get, set, rest, kBannerSlide)
                .SetUpdate(true)
                .SetTarget(rect->gameObject())
                .OnComplete([get, set, rest, target, transition] {
                    // The banner may have been destroyed during the first slide; the second needs
                    // its object as the tween's target.
                    if (!target)
                        return;
                    engine::Tween::To(get, set, engine::Vec2{rest.x, rest.y + kBannerExit}, kBannerSlide)
                        .SetDelay(kBannerHold)
                        .SetUpdate(true)
                        .SetTarget(target->gameObject())
                        .OnComplete([set, rest, transition] {
                            // Hidden first and moved second, so the jump back to the rest position
                            // is not seen.
                            ui::SetShown(transition.Get(), false);
                            set(rest); // in place for the next results of this screen
                        });
                });
        }
    }
    StartRoutine(GameOverEndScreen(dead, delay));
    PlayerPosition = position;
    if (AdaptiveDifficultyController* difficulty = AdaptiveDifficultyController::Instance())
        difficulty->OnPlayerFinish(position, dead);
    return position;
}

// Puts living leaders ahead of dead ones without changing the order inside either group: with A
// and C dead, A, B, C, D becomes B, D, A, C. Without a registry the list is empty, which GameOver
// reports as -1.
std::vector<MinionLeader*> UIManager::OrderedResults()
{
    const MinionManager* registry = MinionManager::Instance();
    std::vector<MinionLeader*> list = registry ? registry->GetOrderedLeaderList() : std::vector<MinionLeader*>{};
    std::stable_partition(list.begin(), list.end(), [](const MinionLeader* l) { return !l->IsDead; });
    return list;
}

// Writes the ordered leaders into the screen's rows and returns the player's 1-based place, or -3
// when the player is not among the first TeamCount leaders. Two indices run side by side: i is the
// place in the ranking, row the next free line on the screen.
int UIManager::FillRows(GameOverScreenController& screen, const std::vector<MinionLeader*>& list)
{
    const MinionManager* registry = MinionManager::Instance();
    const GameManager* match = GameManager::Instance();
    const bool fs = match && match->EndGameFS;
    const size_t teams = static_cast<size_t>(std::max(0, Constants().TeamCount));
    int playerPosition = -3;
    size_t row = 0;
    for (size_t i = 0; i < teams && i < list.size(); ++i) {
        const MinionLeader& leader = *list[i];
        const bool isPlayer = leader.GetTeamID() == kPlayerTeam;
        if (isPlayer)
            playerPosition = static_cast<int>(i) + 1;
        // This mode lists the podium and the player only. A player in seventh place (i = 6) lands
        // in the fourth line but still shows 7th, since Set receives i and not row.
        if (fs && i >= 3 && !isPlayer)
            continue;
        // Goes on instead of stopping: the player may come later in the list, and the place must
        // be found even when no line is left.
        if (row >= screen.goRankingElements.size())
            continue;
        if (UIGameOverRankingElement* element = screen.goRankingElements[row].Get()) {
            ui::SetShown(&element->gameObject(), true);
            element->Set(registry ? registry->GetTeamSize(leader.GetTeamID()) : 0, leader.PlayerName,
                         TeamColor(leader.GetTeamID()), leader.IsDead, static_cast<int>(i), isPlayer);
        }
        ++row;
    }
    // Lines left over are hidden, so nothing from an earlier fill remains. The slide-in also
    // relies on this, as it pops active rows only.
    for (; row < screen.goRankingElements.size(); ++row)
        if (UIGameOverRankingElement* element = screen.goRankingElements[row].Get())
            ui::SetShown(&element->gameObject(), false);
    return playerPosition;
}

// Second half of the results, after the banner. The dead branch shows the place and the killer,
// the other one the ranking rows; both end by recording the match and scheduling the continue
// button.
engine::Routine UIManager::GameOverEndScreen(bool dead, float delay)
{
    co_await engine::WaitForSecondsRealtime{delay};
    // Looked up after the wait and not before, since these objects may have changed or gone while
    // the routine slept.
    GameOverScreenController* screen = CurrentGameoverScreen();
    GameManager* match = GameManager::Instance();
    MinionManager* registry = MinionManager::Instance();
    if (!screen)
        co_return;
    int position = 0;
    float continueDelay = 0;
    // Puts a popup at its start height and moves it to the end height, returning the tween so the
    // caller can chain onto it. A missing popup gives back an empty Tween.
    auto slideTo = [](engine::GameObject* popup, float from, float to, float seconds) {
        auto* rect = popup ? popup->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect)
            return engine::Tween{};
        rect->anchoredPosition.y = from;
        engine::Ref<engine::RectTransform> target(rect);
        return engine::Tween::To([target] { return target ? target->anchoredPosition.y : 0.0f; },
                                 [target](float y) {
                                     if (engine::RectTransform* r = target.Get())
                                         r->anchoredPosition.y = y;
                                 },
                                 to, seconds)
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true)
            .SetTarget(rect->gameObject());
    };
    if (dead) {
        position = match ? match->GetDeadRanking() : 0;
        ui::SetShown(screen->GameOverDead.Get(), true);
        slideTo(screen->GameOverDeathPopUp.Get(), kPopUpHiddenY, 0, 0.3f);
        ui::SetText(screen->DeathPositionText.Get(), ui::Marked("#", position));
        const MinionLeader* player = registry ? registry->GetLeader(kPlayerTeam) : nullptr;
        // -1 stands for no known killer. Team ids start at 1, so the tests for a value above zero
        // leave both name and colour out in that case.
        const int killer = player ? player->KillerId : -1;
        const std::string name = registry && killer > 0 ? registry->GetNameForTeam(killer) : std::string();
        std::string line = engine::Localization::Get("_KILLED_BY");
        const size_t x = line.find("{X}");
        // Here the name replaces the {X} inside the sentence, so the separate killer line is
        // emptied to avoid showing it twice. The 3 in the replacement is the length of {X}.
        if (engine::Localization::CurrentLanguage() == "Chinese") {
            ui::SetText(screen->KillerText.Get(), "");
            if (x != std::string::npos)
                line.replace(x, 3, name);
            ui::SetText(screen->YouvebeenKilledText.Get(), line);
        } else {
            // The line's words above, the killer's name below in the killer's colour.
            if (x != std::string::npos)
                line = line.substr(0, x);
            // Cutting at the mark leaves the space before it: a text like "KILLED BY {X}" becomes
            // "KILLED BY " and then "KILLED BY".
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            ui::SetText(screen->YouvebeenKilledText.Get(), line);
            ui::SetText(screen->KillerText.Get(), name);
            if (killer > 0)
                ui::SetTextColor(screen->KillerText.Get(), TeamColor(killer));
        }
        screen->OnLocalLeaderboardShown();
    } else {
        // The chest room's step (when it is enabled and due) joins here with the chest room.
        ui::SetShown(screen->GameOverTimer.Get(), true);
        std::vector<MinionLeader*> list = OrderedResults();
        // An empty list gets one more frame before the rows are filled; a second empty one is
        // accepted and hides all rows.
        if (list.empty()) {
            co_await engine::NextFrame();
            list = OrderedResults();
        }
        // Filled again because the crowds may have changed since GameOver. Set also returns each
        // row to its hidden x, ready for the slide.
        position = FillRows(*screen, list);
        engine::Ref<UIManager> self(this);
        // Rows start only when the popup has arrived. The screen is looked up afresh, since the
        // HUD may have gone by then.
        slideTo(screen->GameOverTimerPopUp.Get(), kPopUpHiddenY, 0, 0.2f).OnComplete([self] {
            UIManager* m = self.Get();
            GameOverScreenController* s = m ? m->CurrentGameoverScreen() : nullptr;
            if (!s)
                return;
            float d = 0;
            int spot = 0;
            for (const engine::Ref<UIGameOverRankingElement>& row : s->goRankingElements)
                if (UIGameOverRankingElement* r = row.Get(); r && r->gameObject().activeSelf()) {
                    // Each active row waits one gap longer than the row before: 0, then
                    // kRowPopGap, then twice that. Hidden rows take no time in the line.
                    r->Pop(d, spot++);
                    d += kRowPopGap;
                }
        });
        screen->OnLocalLeaderboardShown();
        // Gives the rows time to come in before the way out opens. The dead branch leaves this at
        // 0, as it has no rows to wait for.
        continueDelay = 1.5f;
    }
    // position is already 1-based here, so it goes in without the +1 that a row's Stars() adds.
    ui::SetText(screen->RankText.Get(), ui::Marked("+", StarsForPlace(position)));
    if (engine::Text* touch = screen->TouchToContinue.Get())
        touch->color.a = 0;
    if (match)
        match->NimbraGameEnd(position, dead);
    engine::Ref<UIManager> self(this);
    Invoke(
        [self] {
            if (UIManager* m = self.Get())
                m->ActiveGameOverButton();
        },
        continueDelay, /*realTime=*/true);
}

// Unlocks leaving. With EndGameFS the text and the button stay as they are, but the offer is still
// presented.
void UIManager::ActiveGameOverButton()
{
    _continueActive = true;
    const GameManager* match = GameManager::Instance();
    if (!(match && match->EndGameFS)) {
        if (GameOverScreenController* screen = CurrentGameoverScreen())
            if (engine::Text* touch = screen->TouchToContinue.Get()) {
                engine::Ref<engine::Text> target(touch);
                engine::Tween::Fade([target] { return target ? target->color : engine::Color{}; },
                                    [target](engine::Color c) {
                                        if (engine::Text* t = target.Get())
                                            t->color = c;
                                    },
                                    kContinueAlpha, 0.5f)
                    .SetUpdate(true)
                    .SetTarget(touch->gameObject());
            }
        if (engine::Button* button = _gameOverButton.Get())
            button->interactable = true;
    }
    PresentResultsOffer();
}

void UIManager::PresentResultsOffer()
{
    const GameOverScreenController* screen = CurrentGameoverScreen();
    // Asks for activeInHierarchy, so a button hidden through a parent does not count as an
    // available offer either.
    const bool canDouble = screen && screen->RVButton && screen->RVButton->gameObject().activeInHierarchy();
    // The order matters: the answer comes back as an index, where 1 means double and anything else
    // quits. Without the double reward only index 0 is on offer.
    std::vector<std::string> answers{"continue"};
    if (canDouble)
        answers.emplace_back("double");
    engine::Ref<UIManager> self(this);
    OfferAutopilot::Present({"double_reward", answers, {1.0f, 1.0f}, [self](size_t answer) {
                                 if (UIManager* m = self.Get())
                                     answer == 1 ? m->DoubleXPVideo() : m->CALLBACK_BUTTON_QUIT();
                             }});
}

void UIManager::CALLBACK_BUTTON_QUIT()
{
    // Shared with DoubleXPVideo: a second tap, or a tap after the other choice was made, does
    // nothing.
    if (_leaving)
        return;
    _leaving = true;
    StartRoutine(LeaveFlow());
}

// Chooses the way out. A living player with UsePopulation on gets the count-up first. Otherwise,
// StartBigger without AfterFS goes straight to ShowStartBiggerGroups, StartBigger with AfterFS
// goes there after the interstitial, and with StartBigger off only the interstitial runs.
engine::Routine UIManager::LeaveFlow()
{
    GameManager* match = GameManager::Instance();
    if (!match)
        co_return;
    const StartBiggerGameOver& bigger = Config<StartBiggerGameOver>();
    if (!Config<ItemsConfig>().UsePopulation || PlayerDied) {
        if (!bigger.StartBigger || bigger.AfterFS) {
            // The chest room's step joins here with the chest room.
            if (bigger.StartBigger && bigger.AfterFS) {
                engine::Ref<UIManager> self(this);
                match->InterstitialEndGame(PlayerDied, [self] {
                    if (UIManager* m = self.Get())
                        m->ShowStartBiggerGroups();
                });
            } else {
                match->InterstitialEndGame(PlayerDied);
            }
        } else {
            ShowStartBiggerGroups();
        }
        co_return;
    }
    StartCountUp(/*showInterstitial=*/true);
}

// Clears the panel's unlock images and starts the count. The flag travels to the end of
// PopulationCounter: true leaves through an interstitial, false resets the match directly, as
// after a watched double reward.
void UIManager::StartCountUp(bool showInterstitial)
{
    if (SkinUnlockPanel* panel = CountUpPanel()) {
        ui::SetShown(panel->UnlockedBackground ? &panel->UnlockedBackground->gameObject() : nullptr, false);
        ui::SetShown(panel->UnlockedForeground ? &panel->UnlockedForeground->gameObject() : nullptr, false);
    }
    // The skin count-up (AutoBuySkins with a next skin to unlock) joins here with the skins' unlock rule;
    // until then every count-up is the plain one.
    StartRoutine(PopulationCounter(showInterstitial));
}

SkinUnlockPanel* UIManager::CountUpPanel() const
{
    engine::GameObject* panel =
        (IsCoinsEnabled() ? references.SkinUnlockPanelNew : references.SkinUnlockPanelOld).Get();
    return panel ? panel->GetComponent<SkinUnlockPanel>() : nullptr;
}

// Writes one frame of the count. The classic panel shows the running total; the coins panel shows
// what is still to come and what has been gained.
void UIManager::UpdatePopulationCount(double start, double now, double end)
{
    SkinUnlockPanel* panel = CountUpPanel();
    if (!panel)
        return;
    char buffer[32];
    if (panel->coinsVariant) {
        // With start 100, now 110.4 and end 120, the count reads 10 (9.6 rounded) and the coins
        // +11, because the gain is rounded up.
        std::snprintf(buffer, sizeof buffer, "%.0f", end - now);
        ui::SetText(panel->PopulationCount.Get(), buffer);
        std::snprintf(buffer, sizeof buffer, "+%.0f", std::ceil(now - start));
        ui::SetText(panel->coinsText.Get(), buffer);
        return;
    }
    std::snprintf(buffer, sizeof buffer, "%.0f", now);
    ui::SetText(panel->PopulationCount.Get(), buffer);
}

// Animates the crowd being added to the stored population while PopPopulation removes the members
// from view. PopCounter links them: this routine adds to it and the other spends it one member at
// a time.
engine::Routine UIManager::PopulationCounter(bool showInterstitial)
{
    GameManager* match = GameManager::Instance();
    MinionManager* registry = MinionManager::Instance();
    SkinUnlockPanel* panel = CountUpPanel();
    if (!match) {
        co_return;
    }
    // The extra one is the leader, counted as in the results rows.
    const double g = (registry ? registry->GetTeamSize(kPlayerTeam) : 0) + 1;
    const double P = match->CurrentPopulation();
    // Base that is subtracted from each shown value, so the panel counts in currency and not in
    // total population. With a population of 500, a currency of 120 and a crowd of 31, the base is
    // 380 and the count runs from 120 to 151.
    const double S = P - match->PopulationCurrency();
    const double E = P + g;
    // Stored before the animation starts, so the gain stays on record if the routine is cut off.
    // It is zeroed below once the population has been updated; with the coins panel it is left as
    // it is.
    BinaryPrefs::SetDouble(GameConstants::PopulationNotAdded, g);
    PopCounter = 0;
    inputDetected = false;
    SetGameOverActive(false);
    if (panel) {
        ui::SetShown(&panel->gameObject(), true);
        ui::SetShown(panel->PopulationParent.Get(), true);
    }
    // The floor of 0.1 keeps a zero or negative setting from dividing by zero or running the count
    // backwards.
    const double seconds = std::max(0.1, static_cast<double>(Config<ItemsConfig>().PopulationCountTimer));
    // A step per frame, reckoned at 60 frames a second: 31 over 2 seconds is about 0.26. Other
    // frame rates make the count shorter or longer.
    const double r = g / (seconds * 60);
    double c = P;
    UpdatePopulationCount(P - S, c - S, E - S);
    co_await engine::WaitForSecondsRealtime{0.2f};
    StartRoutine(PopPopulation());
    // Cleared a second time, so a tap during the 0.2 second wait does not skip the count.
    inputDetected = false;
    _pulse = true;
    _pulseStart = engine::Time::RealtimeSinceStartup();
    while (c < E) {
        // Held at E, so the last step cannot overshoot the total.
        c = std::min(E, c + r);
        PopCounter += r;
        UpdatePopulationCount(P - S, c - S, E - S);
        // Tested after the step, so a tap ends the loop once the current value has been drawn; the
        // code below then jumps to the final number.
        if (inputDetected)
            break;
        co_await engine::NextFrame();
    }
    _pulse = false;
    // The pulse stops at whatever size it had reached, so the scale is put back by hand.
    if (panel)
        if (engine::Text* count = panel->PopulationCount.Get())
            if (auto* rect = count->gameObject().GetComponent<engine::RectTransform>())
                rect->scale = {1, 1};
    // Lets PopPopulation take up to 100 of the remaining members away on its next tick, so the
    // crowd goes quickly once the count is over.
    PopCounter = 100;
    UpdatePopulationCount(P - S, E - S, E - S);
    if (!(panel && panel->coinsVariant)) {
        BinaryPrefs::SetDouble(GameConstants::PopulationNotAdded, 0);
        match->SetCurrentPopulation(E);
    }
    co_await engine::WaitForSecondsRealtime{1};
    // Looked up again after the wait, as the match may be gone by now.
    if (GameManager* m = GameManager::Instance()) {
        if (showInterstitial)
            m->InterstitialEndGame(PlayerDied);
        else
            m->Reset();
    }
}

// Works on a list of Refs taken at the start, so members may be destroyed meanwhile. Each one is
// only deactivated, not destroyed.
engine::Routine UIManager::PopPopulation()
{
    const MinionManager* registry = MinionManager::Instance();
    if (!registry)
        co_return;
    std::vector<engine::Ref<MinionBase>> members;
    for (const MinionDatas& data : registry->GetMinionsDatas(kPlayerTeam))
        if (data.minion)
            members.push_back(data.minion);
    // The gem effect's pool joins here with the effects; the members vanish without it.
    while (!members.empty()) {
        co_await engine::WaitForSecondsRealtime{0.1f};
        // Spends whole units and leaves the fraction: a counter of 1.55 removes one member and
        // keeps 0.55 for the next tick, a tenth of a second later.
        while (PopCounter >= 1 && !members.empty()) {
            PopCounter -= 1;
            const size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(members.size())));
            if (MinionBase* member = members[pick].Get())
                member->gameObject().SetActive(false);
            if (engine::IAudio* audio = engine::IAudio::Current())
                audio->Play("SkinProgress");
            // Dropped from the list even if the member was already gone, so the loop is sure to
            // end once enough units have come in.
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(pick));
            if (GameManager* match = GameManager::Instance())
                match->Haptic();
        }
    }
}

void UIManager::DoubleXPVideo()
{
    if (_leaving)
        return;
    _leaving = true;
    GameManager* match = GameManager::Instance();
    if (!match)
        return;
    // In this mode the end-of-match data is handled before the video starts, with false because it
    // is passed as not dead.
    if (match->EndGameFS)
        match->EndGameDataProcess(false);
    match->RewardedDoubleXP();
}

// Runs when the double reward closes. Unlike LeaveFlow, the count-up started here ends without an
// interstitial, and with StartBigger off the match is reset at once.
void UIManager::DoubleXPWatched()
{
    GameManager* match = GameManager::Instance();
    if (!match)
        return;
    const StartBiggerGameOver& bigger = Config<StartBiggerGameOver>();
    if (Config<ItemsConfig>().UsePopulation && !PlayerDied) {
        StartCountUp(/*showInterstitial=*/false);
    } else if (bigger.StartBigger && bigger.AfterFS) {
        engine::Ref<UIManager> self(this);
        match->InterstitialEndGame(PlayerDied, [self] {
            if (UIManager* m = self.Get())
                m->ShowStartBiggerGroups();
        });
    } else if (!bigger.StartBigger) {
        match->Reset();
    } else {
        ShowStartBiggerGroups();
    }
}

// Opens no panel itself but moves on at once: StartBigger without AfterFS resets the match, and
// any other setting goes through the interstitial.
void UIManager::ShowStartBiggerGroups()
{
    GameManager* match = GameManager::Instance();
    if (!match)
        return;
    const StartBiggerGameOver& bigger = Config<StartBiggerGameOver>();
    if (!bigger.StartBigger || bigger.AfterFS)
        match->InterstitialEndGame(PlayerDied);
    else
        match->Reset();
}

// The bonus is saved only when the video was watched, but the match is reset either way. The
// callback captures nothing, so it does not depend on the HUD still being there.
void UIManager::CALLBACK_BUTTON_START_BIGGER_RV()
{
    Nimbra::ShowRewardedVideo(
        [](bool watched) {
            if (watched)
                BinaryPrefs::SetBool(GameConstants::STARTBIGGER_GAMEOVER, true);
            if (GameManager* match = GameManager::Instance())
                match->Reset();
        },
        "Bigger_RV_Dead");
}

// The reverse of the choice in ShowStartBiggerGroups: StartBigger without AfterFS plays the
// interstitial here, and the other settings reset the match.
void UIManager::CALLBACK_BUTTON_START_BIGGER_NOTHANKS()
{
    GameManager* match = GameManager::Instance();
    if (!match)
        return;
    const StartBiggerGameOver& bigger = Config<StartBiggerGameOver>();
    if (!bigger.StartBigger || bigger.AfterFS)
        match->Reset();
    else
        match->InterstitialEndGame(PlayerDied);
}

// The end-of-match data is handled before the interstitial is asked for. The fixed false marks a
// match that ran out of time; the next callback does the same with true for a dead player.
void UIManager::CALLBACK_BUTTON_FS_TIMER()
{
    if (GameManager* match = GameManager::Instance()) {
        match->EndGameDataProcess(false);
        match->InterstitialEndGame(false);
    }
}

void UIManager::CALLBACK_BUTTON_FS_DEAD()
{
    if (GameManager* match = GameManager::Instance()) {
        match->EndGameDataProcess(true);
        match->InterstitialEndGame(true);
    }
}

} // namespace game
