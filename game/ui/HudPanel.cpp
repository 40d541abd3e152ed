/*
 * Turns match events into the texts, rows and bars of the in-match panel. Start subscribes to the
 * spawner, the registry, the clock, the match and the leaders' kills, and OnDestroy takes the
 * subscriptions back by their position in _subs. A ranking change only sets a flag, which a
 * routine reads at the end of the frame, so a burst of joins costs one rebuild. In the other
 * direction the match drives the kill-streak bar through the published face. Missing managers and
 * widgets are passed over, so the rest of the panel goes on working.
 */
#include "game/ui/HudPanel.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/GameObject.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/IncrementalSettings.h"
#include "game/config/ThreeSkullConfig.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/Player.h"
#include "game/match/GameManager.h"
#include "game/match/GameState.h"
#include "game/match/IncrementalManager.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/skins/Inventory.h"
#include "game/skins/Skin.h"
#include "game/ui/InGameFeedback.h"
#include "game/ui/MultipleImageFill.h"
#include "game/ui/PoolManager.h"
#include "game/ui/PulseAnimator.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UIKillNotification.h"
#include "game/ui/UIRealTimeRankingElement.h"
#include "game/ui/UITimerFeedback.h"

namespace game {
namespace {

constexpr int kPlayerTeam = 1;
constexpr float kFeedbackDepth = 2; // the floating text starts this far toward -z from the member

std::string KillLine(int kills) { return engine::Localization::Get("_KILL") + ": " + std::to_string(kills); }

// Asks whether the leader is being steered now: a Player component that is present but disabled
// does not count. The IsPlayer flag is a separate test.
bool PlayerControlled(const MinionLeader& leader)
{
    const Player* control = leader.gameObject().GetComponent<Player>();
    return control && control->enabled();
}

} // namespace

void HudPanel::Awake() { HudFace::Publish(*this, static_cast<IKillStreakBar&>(*this)); }

// Runs at each enabling, so an upgrade level that changed while the panel was off is picked up.
void HudPanel::OnEnable() { UpdateKatamariBar(); }

// Each event has a fixed slot in _subs: 0 spawner, 1 and 2 registry, 3 and 4 clock, 5 match, 6
// kills. A missing manager still fills its slots with 0, otherwise the later ids would shift and
// OnDestroy would remove the wrong ones. A new subscription needs the same care in both methods.
void HudPanel::Start()
{
    UpdateKatamariBar();
    _subscribed = true;
    SpawnManager* spawner = SpawnManager::Instance();
    _subs.push_back(spawner ? spawner->leaderSpawned.Add([this](MinionLeader& leader) { OnLeaderSpawned(leader); })
                            : 0);
    if (MinionManager* registry = MinionManager::Instance()) {
        _subs.push_back(registry->rankingChanged.Add([this] { UpdatePoints(); }));
        _subs.push_back(registry->feedbackRequested.Add([this](MinionBase& body, const std::string& text, float size) {
            FeedbackMinionEnrolled(body, text, size);
        }));
    } else {
        _subs.insert(_subs.end(), 2, 0);
    }
    if (TimerManager* timer = TimerManager::Instance()) {
        _subs.push_back(timer->displayChanged.Add([this](int seconds) { SetTimer(seconds); }));
        _subs.push_back(timer->countdownFeedback.Add([this](int seconds, bool half) { ShowTimer(seconds, half); }));
        // Shows the current time at once instead of leaving the text as built until the next
        // change.
        SetTimer(timer->ShownSeconds());
    } else {
        _subs.insert(_subs.end(), 2, 0);
    }
    GameManager* match = GameManager::Instance();
    _subs.push_back(match ? match->stateChanged.Add([this](STATES state) { OnStateChanged(state); }) : 0);
    _subs.push_back(MinionLeader::killNotification.Add([this](int teamId) { ShowKill(teamId); }));
    StartRoutine(EndOfFrameRefresh());
}

void HudPanel::OnDestroy()
{
    // Without Start having run, _subs is empty and the indexing below would read past its end.
    if (_subscribed) { // what has gone before this panel took its events with it
        if (SpawnManager* spawner = SpawnManager::Instance())
            spawner->leaderSpawned.Remove(_subs[0]);
        if (MinionManager* registry = MinionManager::Instance()) {
            registry->rankingChanged.Remove(_subs[1]);
            registry->feedbackRequested.Remove(_subs[2]);
        }
        if (TimerManager* timer = TimerManager::Instance()) {
            timer->displayChanged.Remove(_subs[3]);
            timer->countdownFeedback.Remove(_subs[4]);
        }
        if (GameManager* match = GameManager::Instance())
            match->stateChanged.Remove(_subs[5]);
        // This event is static and belongs to no manager, so it outlives the panel and is removed
        // without looking for an instance.
        MinionLeader::killNotification.Remove(_subs[6]);
    }
    HudFace::Withdraw(*this);
}

void HudPanel::Reset()
{
    HideTimerWarning();
    ui::SetText(references.KillText.Get(), KillLine(0));
}

void HudPanel::OnLeaderSpawned(MinionLeader& leader)
{
    if (!leader.IsPlayer)
        return;
    if (Player* control = leader.gameObject().GetComponent<Player>()) {
        // This subscription is not kept in _subs, so the callback holds a Ref and does nothing
        // once the panel is gone.
        engine::Ref<HudPanel> self(this);
        control->tutorialHidden.Add([self] {
            if (HudPanel* hud = self.Get())
                hud->HideTuto();
        });
    }
}

// Only the entry into GAME matters. The ranking is just marked as due, while the bar is coloured
// and emptied at once.
void HudPanel::OnStateChanged(STATES state)
{
    if (state != STATES::GAME)
        return;
    UpdatePoints();
    SetKillstreakBarColor();
}

engine::Routine HudPanel::EndOfFrameRefresh()
{
    for (;;) {
        co_await engine::WaitForEndOfFrame{};
        if (_updatePointsThisFrame) {
            // Cleared before the refresh, so that a request raised during it is kept for the next
            // frame.
            _updatePointsThisFrame = false;
            RefreshRanking();
        }
    }
}

// Fills the rows from the top of the ordered leader list, then uses the extra row for the player
// if none of the filled rows shows them.
void HudPanel::RefreshRanking()
{
    MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return;
    ++_rankingRefreshes;
    std::vector<MinionLeader*> L = registry->GetOrderedLeaderList();
    if (L.empty())
        return;
    registry->UpdateCrown();
    // When the first team has no members, the steered leader moves to the front and those before
    // it slip down one place: A, B, P, C becomes P, A, B, C.
    if (registry->GetTeamSize(L[0]->GetTeamID()) <= 0) {
        auto it = std::find_if(L.begin(), L.end(), [](const MinionLeader* l) { return PlayerControlled(*l); });
        if (it != L.end())
            std::rotate(L.begin(), it, it + 1);
    }
    const GameManager* match = GameManager::Instance();
    const bool crownOff = match && match->Debug().CrownDisabled;
    // Read after UpdateCrown, so that it is this refresh's wearer. Team 0 stands for no crown, and
    // showCrown then hides the icon of each row it is called for.
    const int crownTeam = crownOff ? 0 : registry->CurrentTeamIdWearingCrown;
    auto showCrown = [&](size_t row, int team) {
        if (row < references.rankingCrowns.size())
            ui::SetShown(references.rankingCrowns[row].Get(), team == crownTeam && crownTeam > 0);
    };

    const size_t R = references.rankingElements.size();
    bool playerShown = false;
    for (size_t i = 0; i < R && i < L.size(); ++i) {
        UIRealTimeRankingElement* row = references.rankingElements[i].Get();
        if (!row)
            continue;
        const int team = L[i]->GetTeamID();
        row->SetDisplay(true);
        row->Set(registry->GetTeamSize(team), static_cast<int>(i) + 1, L[i]->PlayerName);
        row->SetBarColor(L[i]->IsPlayer, ui::TeamColor(team));
        showCrown(i, team);
        playerShown = playerShown || L[i]->IsPlayer;
    }
    // Rows beyond the number of leaders are hidden: with 5 rows and 3 leaders, the last 2.
    for (size_t i = L.size(); i < R; ++i)
        if (UIRealTimeRankingElement* row = references.rankingElements[i].Get())
            row->SetDisplay(false);

    UIRealTimeRankingElement* local = references.localPlayerRanking.Get();
    if (playerShown) {
        if (local)
            local->SetDisplay(false);
        return;
    }
    auto it = std::find_if(L.begin(), L.end(), [](const MinionLeader* l) { return l->IsPlayer; });
    if (it != L.end() && local) {
        const MinionLeader& player = **it;
        local->SetDisplay(true);
        // The rank counts through the whole list, not the visible rows: a player at index 6 is
        // shown as 7th.
        local->Set(registry->GetTeamSize(player.GetTeamID()), static_cast<int>(it - L.begin()) + 1, player.PlayerName);
        local->SetBarColor(true, ui::TeamColor(player.GetTeamID()));
        // The player's crown icon comes after those of the rows, so with 5 rows it is at index 5.
        showCrown(R, player.GetTeamID());
    }
    const TimerManager* timer = TimerManager::Instance();
    // Reached only when the player is outside the top rows: with a duration of 120, the restart
    // hint starts to pulse once more than 60 has been played.
    const float half = static_cast<float>(Constants().GameTimerDuration) * 0.5f;
    if (timer && timer->GetPlayedTime() > half)
        if (PulseAnimator* restart = references.RestartAnimator.Get())
            restart->SetEnabled(true);
}

// Counts the kill both in the match and in this panel, and the text shows the panel's own count.
// Without a registry the notification still appears, with an empty name.
void HudPanel::ShowKill(int teamId)
{
    if (GameManager* match = GameManager::Instance())
        match->IncrementKillCount(1);
    ++_kill;
    if (engine::Text* text = references.KillText.Get()) {
        ui::SetText(text, KillLine(_kill));
        ui::Punch(text->gameObject().GetComponent<engine::RectTransform>());
    }
    if (UIKillNotification* notification = references.KillNotification.Get()) {
        const MinionManager* registry = MinionManager::Instance();
        notification->Set(registry ? registry->GetNameForTeam(teamId) : std::string(), ui::TeamColor(teamId));
        notification->Show();
    }
}

void HudPanel::FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size)
{
    // Teams below 1 take the player's colour, so a member of team 0 gets the text of team 1.
    FeedbackMinionEnrolled(minion, text, size, ui::TeamColor(std::max(minion.GetTeamID(), kPlayerTeam)));
}

void HudPanel::FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size, engine::Color colour)
{
    PoolManager* pools = PoolManager::Instance();
    engine::GameObject* object = pools && pools->FeedbackPool ? pools->FeedbackPool->GetNext() : nullptr;
    if (InGameFeedback* feedback = object ? object->GetComponent<InGameFeedback>() : nullptr) {
        const engine::Vec3 at = minion.transform().position();
        feedback->SpawnFeedback(text, colour, size, {at.x, at.y, at.z - kFeedbackDepth});
    }
    // The haptic does not depend on the text: it is also played when the pool has nothing to give.
    if (GameManager* match = GameManager::Instance())
        match->Haptics().Haptic();
}

// Alpha is forced to 1 so that a translucent skin colour cannot fade the bar, and the fill goes
// back to 0 for the new match.
void HudPanel::SetKillstreakBarColor()
{
    MultipleImageFill* bar = references.KillstreakBar.Get();
    if (!bar)
        return;
    const Skin& skin = Inventory::ForTeam(kPlayerTeam);
    engine::Color c = skin.Id == "SKELETON" ? skin.UIShadowColor : skin.UITextColor;
    c.a = 1;
    bar->SetColor(c);
    bar->SetFillAmount(0);
}

// Passes on what AddTier returns; without a bar the answer is false, so no streak is reported.
bool HudPanel::IncrementKillStreak()
{
    MultipleImageFill* bar = references.KillstreakBar.Get();
    return bar && bar->AddTier();
}

// The banner shows from the start of the blink. The bar calls back with the emptying time, and
// EmptyKillstreakBar then hides the banner.
void HudPanel::BlinkAndEmptyBar(float blink, float empty)
{
    ui::SetShown(references.FrenzyPanel.Get(), true);
    if (MultipleImageFill* bar = references.KillstreakBar.Get()) {
        engine::Ref<HudPanel> self(this);
        bar->Blink(blink, empty, [self](float e) {
            if (HudPanel* hud = self.Get())
                hud->EmptyKillstreakBar(e);
        });
    }
}

void HudPanel::EmptyKillstreakBar(float empty)
{
    if (MultipleImageFill* bar = references.KillstreakBar.Get())
        bar->EmptyBar(empty);
    // Drops a hide still pending from an earlier call, which would otherwise take the banner away
    // before this emptying ends.
    StopRoutine(_frenzyHide);
    engine::Ref<HudPanel> self(this);
    _frenzyHide = Invoke(
        [self] {
            if (HudPanel* hud = self.Get())
                ui::SetShown(hud->references.FrenzyPanel.Get(), false);
        },
        empty);
}

// The second test has the last word: with the switch off but a katamari length above 0, the panel
// is first hidden and then shown. Without the upgrade, this method can only hide the panel, never
// bring it back.
void HudPanel::UpdateKatamariBar()
{
    const ThreeSkullConfig* katamari = LoadedConfig<ThreeSkullConfig>();
    if (!katamari || !katamari->Activated)
        ui::SetShown(references.KillStreakPanel.Get(), false);
    // With the upgrade economy's katamari upgrade the length of its level decides, whatever the switch says:
    // at 0 s (a fresh install's level 1) a full bar would launch nothing.
    IncrementalManager* upgrades = IncrementalManager::Instance();
    if (upgrades && Config<IncrementalSettings>().UseIncremental && upgrades->UseKatamari())
        ui::SetShown(references.KillStreakPanel.Get(), upgrades->KatamariLength() > 0);
}

void HudPanel::SetTimer(int remainingTime)
{
    // Negative time reads as 00:00, and 125 becomes 02:05. Minutes may grow past two digits; the
    // largest int still fits the buffer.
    const int total = std::max(remainingTime, 0);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", total / 60, total % 60);
    ui::SetText(references.TimerText.Get(), buffer);
}

void HudPanel::ShowTimer(int secondsLeft, bool halftime)
{
    if (UITimerFeedback* warning = references.TimerFeedback.Get())
        warning->Pop(secondsLeft, halftime);
}

void HudPanel::HideTimerWarning()
{
    if (UITimerFeedback* warning = references.TimerFeedback.Get())
        warning->Hide();
}

void HudPanel::HideTuto() { ui::SetShown(references.Tuto.Get(), false); }

} // namespace game
