#include "game/ui/UIManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/Player.h"
#include "game/match/GameManager.h"
#include "game/match/GameState.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/skins/Inventory.h"
#include "game/skins/Skin.h"
#include "game/ui/GameOverScreenController.h"
#include "game/ui/InGameFeedback.h"
#include "game/ui/MultipleImageFill.h"
#include "game/ui/OffScreenIndicator.h"
#include "game/ui/PoolManager.h"
#include "game/ui/PulseAnimator.h"
#include "game/ui/UIArrowhead.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UIKillNotification.h"
#include "game/ui/UIRealTimeRankingElement.h"
#include "game/ui/UITimerFeedback.h"
#include "game/boot/Config.h"
#include "game/config/ThreeSkullConfig.h"

namespace game {
namespace {

constexpr int kPlayerTeam = 1;
constexpr float kFeedbackDepth = 2; // the floating text starts this far toward -z from the member

engine::Color TeamColor(int teamId)
{
    engine::Color c = Inventory::ForTeam(teamId).UITextColor;
    c.a = 1;
    return c;
}

std::string KillLine(int kills) { return engine::Localization::Get("_KILL") + ": " + std::to_string(kills); }

bool PlayerControlled(const MinionLeader& leader)
{
    const Player* control = leader.gameObject().GetComponent<Player>();
    return control && control->enabled();
}

} // namespace

void UIManager::Awake()
{
    if (!RegisterInstance())
        return;
    HudFace::Publish(*this, static_cast<IKillStreakBar&>(*this));
}

void UIManager::OnEnable() { UpdateKatamariBar(); }

void UIManager::Start()
{
    ApplyAspectRule();
    Reset();
    UpdateKatamariBar();

    if (SpawnManager* spawner = SpawnManager::Instance())
        _subs.push_back(spawner->leaderSpawned.Add([this](MinionLeader& leader) { OnLeaderSpawned(leader); }));
    else
        _subs.push_back(0);
    if (MinionManager* registry = MinionManager::Instance()) {
        _subs.push_back(registry->rankingChanged.Add([this] { UpdatePoints(); }));
        _subs.push_back(registry->feedbackRequested.Add(
            [this](MinionBase& body, const std::string& text, float size) { FeedbackMinionEnrolled(body, text, size); }));
        _subs.push_back(registry->offscreenIndicatorsToggled.Add([this](bool on) { SetIndicatorsEnabled(on); }));
    } else {
        _subs.insert(_subs.end(), 3, 0);
    }
    if (TimerManager* timer = TimerManager::Instance()) {
        _subs.push_back(timer->displayChanged.Add([this](int seconds) { SetTimer(seconds); }));
        _subs.push_back(timer->countdownFeedback.Add([this](int seconds, bool half) { ShowTimer(seconds, half); }));
        SetTimer(timer->ShownSeconds());
    } else {
        _subs.insert(_subs.end(), 2, 0);
    }
    if (GameManager* match = GameManager::Instance())
        _subs.push_back(match->stateChanged.Add([this](STATES state) { OnStateChanged(state); }));
    else
        _subs.push_back(0);
    _subs.push_back(MinionLeader::killNotification.Add([this](int teamId) { ShowKill(teamId); }));
    StartRoutine(EndOfFrameRefresh());
}

void UIManager::OnDestroy()
{
    if (_subs.size() == 8) { // a duplicate never subscribed; by now Instance() already reads null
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
        if (GameManager* match = GameManager::Instance())
            match->stateChanged.Remove(_subs[6]);
        MinionLeader::killNotification.Remove(_subs[7]);
    }
    for (LeaderSubscriptions& s : _leaderSubs)
        if (MinionLeader* leader = s.leader.Get()) {
            leader->arrowColorRequested.Remove(s.color);
            leader->bountyMarked.Remove(s.bounty);
            leader->arrowHidden.Remove(s.hidden);
        }
    HudFace::Withdraw(*this);
    Singleton::OnDestroy();
}

void UIManager::ApplyAspectRule()
{
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || camera->aspect() >= kTallAspect)
        return;
    // Very tall screens: the HUD's top edge moves below the notch, and the layout follows the width only.
    if (engine::GameObject* game = references.Game.Get())
        if (auto* rect = game->GetComponent<engine::RectTransform>()) {
            // With stretched anchors the top edge sits at offsetMax.y = anchoredPosition.y + sizeDelta.y * (1 - pivot.y).
            const float bottom = rect->anchoredPosition.y - rect->sizeDelta.y * rect->pivot.y;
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
    return IsLeaderboardEnabled() ? references.GameOverLeaderboard.Get() : references.GameOver.Get();
}

void UIManager::ShowGameUI()
{
    if (engine::Canvas* canvas = references.Canvas.Get())
        canvas->SetEnabled(true);
}

void UIManager::HideGameUI()
{
    if (engine::Canvas* canvas = references.Canvas.Get())
        canvas->SetEnabled(false);
}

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
    if (!(match && match->EndGameFS))
        if (GameOverScreenController* classic = references.GameOver.Get()) {
            _gameOverButton = classic->gameObject().GetComponent<engine::Button>();
            if (engine::Button* button = _gameOverButton.Get())
                button->interactable = false;
        }
    ui::SetText(references.KillText.Get(), KillLine(0));
}

void UIManager::UpdateKatamariBar()
{
    const ThreeSkullConfig* katamari = LoadedConfig<ThreeSkullConfig>();
    if (!katamari || !katamari->Activated)
        ui::SetShown(references.KillStreakPanel.Get(), false);
    // With the upgrade economy's katamari upgrade, its length decides here once the upgrade manager exists.
}

void UIManager::SetTimer(int remainingTime)
{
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
    if (engine::Input::PointerPressedThisFrame())
        inputDetected = true;

    // Paddings and the arrowheads' scale follow the window: they are pixels, the HUD is in canvas units.
    const engine::Canvas* canvas = references.Canvas.Get();
    const float hudScale = canvas ? canvas->scaleFactor() : 1.0f;
    const engine::UISystem* ui = engine::UISystem::Current();
    const float screenHeight = ui ? ui->screenSize().y : 1920.0f;
    MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return;
    for (int team = 1; team <= registry->GetNbTeam(); ++team) {
        MinionLeader* leader = registry->GetLeader(team);
        if (!leader)
            continue;
        if (OffScreenIndicator* indicator = leader->gameObject().GetComponent<OffScreenIndicator>()) {
            indicator->mode = references.pointerMode;
            indicator->paddingLeft = indicator->paddingRight = references.pointerPaddingSide * hudScale;
            indicator->paddingUp = references.pointerPaddingUp * hudScale;
            indicator->paddingDown = references.pointerPaddingDown * hudScale;
        }
        if (engine::GameObject* arrow = leader->Arrowhead.Get())
            if (UIArrowhead* head = arrow->GetComponent<UIArrowhead>())
                head->initScale = screenHeight / 1920.0f;
    }
}

engine::Routine UIManager::EndOfFrameRefresh()
{
    for (;;) {
        co_await engine::WaitForEndOfFrame{};
        if (updatePointsThisFrame) {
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

void UIManager::RefreshRanking()
{
    MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return;
    ++_rankingRefreshes;
    std::vector<MinionLeader*> L = registry->GetOrderedLeaderList();
    if (L.empty())
        return;
    registry->UpdateCrown();
    if (registry->GetTeamSize(L[0]->GetTeamID()) <= 0) {
        auto it = std::find_if(L.begin(), L.end(), [](const MinionLeader* l) { return PlayerControlled(*l); });
        if (it != L.end())
            std::rotate(L.begin(), it, it + 1);
    }
    const GameManager* match = GameManager::Instance();
    const bool crownOff = match && match->CrownDisabled;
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
        row->SetBarColor(L[i]->IsPlayer, TeamColor(team));
        showCrown(i, team);
        playerShown = playerShown || L[i]->IsPlayer;
    }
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
        local->Set(registry->GetTeamSize(player.GetTeamID()), static_cast<int>(it - L.begin()) + 1, player.PlayerName);
        local->SetBarColor(true, TeamColor(player.GetTeamID()));
        showCrown(R, player.GetTeamID());
    }
    const TimerManager* timer = TimerManager::Instance();
    const float half = static_cast<float>(Constants().GameTimerDuration) * 0.5f;
    if (timer && timer->GetPlayedTime() > half)
        if (PulseAnimator* restart = references.RestartAnimator.Get())
            restart->SetEnabled(true);
}

UIArrowhead* UIManager::AddArrowhead(int teamID)
{
    engine::GameObject* parent = references.offscreenArrowParent.Get();
    if (!parent || !references.arrowhead)
        return nullptr;
    UIArrowhead& head = references.arrowhead(gameObject().scene(), parent->transform());
    head.transform().SetAsFirstSibling();
    _arrowsList[teamID] = engine::Ref<engine::GameObject>(&head.gameObject());
    return &head;
}

void UIManager::SetArrow(int teamID, bool active)
{
    auto it = _arrowsList.find(teamID);
    if (it != _arrowsList.end())
        ui::SetShown(it->second.Get(), active);
}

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
    head->SetMinionCount(leader.GetTeamSize());

    if (leader.IsPlayer)
        if (Player* control = leader.gameObject().GetComponent<Player>()) {
            engine::Ref<UIManager> self(this);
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

void UIManager::OnStateChanged(STATES state)
{
    if (state != STATES::GAME)
        return;
    UpdatePoints();
    SetKillstreakBarColor();
}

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
        notification->Set(registry ? registry->GetNameForTeam(teamId) : std::string(), TeamColor(teamId));
        notification->Show();
    }
}

void UIManager::FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size)
{
    FeedbackMinionEnrolled(minion, text, size, TeamColor(std::max(minion.GetTeamID(), kPlayerTeam)));
}

void UIManager::FeedbackMinionEnrolled(MinionBase& minion, const std::string& text, float size, engine::Color colour)
{
    PoolManager* pools = PoolManager::Instance();
    engine::GameObject* object = pools && pools->FeedbackPool ? pools->FeedbackPool->GetNext() : nullptr;
    if (InGameFeedback* feedback = object ? object->GetComponent<InGameFeedback>() : nullptr) {
        const engine::Vec3 at = minion.transform().position();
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
    engine::Color c = skin.Id == "SKELETON" ? skin.UIShadowColor : skin.UITextColor;
    c.a = 1;
    bar->SetColor(c);
    bar->SetFillAmount(0);
}

bool UIManager::IncrementKillStreak()
{
    MultipleImageFill* bar = references.KillstreakBar.Get();
    return bar && bar->AddTier();
}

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
    StopRoutine(_frenzyHide);
    engine::Ref<UIManager> self(this);
    _frenzyHide = Invoke([self] {
        if (UIManager* m = self.Get())
            ui::SetShown(m->references.FrenzyPanel.Get(), false);
    }, empty);
}

int UIManager::GameOver(bool dead)
{
    PlayerDied = dead;
    if (UITimerFeedback* warning = references.TimerFeedback.Get())
        warning->Hide();
    ui::SetShown(references.Game.Get(), false);
    SetGameOverActive(true);
    if (GameOverScreenController* screen = CurrentGameoverScreen()) {
        ui::SetShown(screen->GameOverTransition.Get(), true);
        ui::SetText(screen->GameOverTransitionText.Get(), engine::Localization::Get(dead ? "_KILLED" : "_TIMEOUT"));
    }
    const GameManager* match = GameManager::Instance();
    PlayerPosition = match ? match->EndPosition : 0;
    return PlayerPosition;
}

} // namespace game
