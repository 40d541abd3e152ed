/*
 * Opens the half-time overlay on TimerManager's event, takes one answer and gives the match back.
 * ShowHalfTime() sets up the card, the buttons and the flags; a timer or the card's animation then
 * calls ShowTouchToContinue(), which fades the continue button in. Both answers lead through an
 * optional or rewarded ad to Continue(), which resumes the clock and calls Close(). _open and
 * _answered guard these steps, since timers, clicks and OfferAutopilot can call them late or
 * twice.
 */
#include "game/ui/HalfTimeUIManager.h"

#include <string>

#include "engine/audio/IAudio.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/config/HalfTimeConfig.h"
#include "game/config/NativeHalftimeConfig.h"
#include "game/crowd/MinionManager.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/progression/PlayerData.h"
#include "game/services/Nimbra.h"
#include "game/ui/OfferAutopilot.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UIManager.h"

namespace game {

// The second way to the continue button, beside the timer in ShowHalfTime(). Whichever comes first
// wins, and _continueShown turns the other away.
void HalfTimeFSBehaviour::OnStateExit()
{
    if (HalfTimeUIManager* halfTime = HalfTimeUIManager::Instance())
        halfTime->ShowTouchToContinue();
}

void HalftimeNativeSquareController::Awake()
{
    if (!RegisterInstance())
        return;
    Hide();
}

void HalftimeNativeSquareController::Show() { ui::SetShown(nativeAd.Get(), true); }
void HalftimeNativeSquareController::Hide() { ui::SetShown(nativeAd.Get(), false); }

void HalfTimeUIManager::Awake()
{
    if (!RegisterInstance())
        return;
    // Hidden until ShowHalfTime() knows whether a rewarded video is available.
    if (engine::Button* boost = minionBoostButton.Get())
        ui::SetShown(&boost->gameObject(), false);
    ResetTouchGroup();
}

void HalfTimeUIManager::Start()
{
    if (TimerManager* timer = TimerManager::Instance())
        _halfTime = timer->halfTimeReached.Add([this] { ShowHalfTime(); });
    if (engine::Button* touch = touchToContinueButton.Get())
        touch->onClick.Add([this] { CALLBACK_BUTTON_HalfTimeClick(); });
    if (engine::Button* boost = minionBoostButton.Get())
        boost->onClick.Add([this] { CALLBACK_UseMinionBoost(); });
}

// The handler holds a bare this, so it is removed here; the base call is needed because this
// override replaces it.
void HalfTimeUIManager::OnDestroy()
{
    if (TimerManager* timer = TimerManager::Instance())
        timer->halfTimeReached.Remove(_halfTime);
    Singleton::OnDestroy();
}

void HalfTimeUIManager::ResetTouchGroup()
{
    if (engine::CanvasGroup* group = TouchToContinueGroup.Get()) {
        // The kill comes first: a fade still running would write alpha again after the reset, and
        // its completion would let a closed overlay take taps.
        engine::Tween::Kill(*group);
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

void HalfTimeUIManager::ShowHalfTime()
{
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->Play("Whistle");
    if (const NativeHalftimeConfig* native = LoadedConfig<NativeHalftimeConfig>(); native && native->isEnabled)
        if (HalftimeNativeSquareController* square = HalftimeNativeSquareController::Instance())
            square->Show();
    const HalfTimeConfig& config = Config<HalfTimeConfig>();
    // Decided once, so the button shown and the answers given to OfferAutopilot agree even if the
    // video's availability changes.
    const bool boost = config.UseMinionBoost && Nimbra::IsRewardedVideoAvailable();
    if (engine::Button* button = minionBoostButton.Get())
        ui::SetShown(&button->gameObject(), boost);
    std::string amount = "+"; // built in two steps: GCC 12 warns falsely (-Wrestrict) on "+" + std::string
    amount += std::to_string(config.MinionBoostAmount);
    ui::SetText(minionBoostAmount.Get(), amount);

    const MinionManager* registry = MinionManager::Instance();
    // Team 1 is the player's; with no MinionManager its figures are sent as 0.
    Nimbra::TrackCustomEvent("half_time_trigger", {{"race_position", registry ? registry->GetPlayerPosition() : 0},
                                                   {"kills", registry ? registry->GetNbKill(1) : 0},
                                                   {"best_score", PlayerData::Instance().BestScore()},
                                                   {"score", registry ? registry->GetTeamSize(1) : 0},
                                                   {"game_count", Nimbra::GetGameCount()}});

    if (engine::Canvas* c = canvas.Get())
        c->SetEnabled(true);
    // Half a match in, the steering hint has done its work; it would sit under the continue hint.
    if (UIManager* screens = UIManager::Instance()) {
        screens->HideTuto();
        screens->SetPointersShown(false);
    }
    if (halfTimeTemplate) {
        engine::GameObject& card = halfTimeTemplate(gameObject().scene(), transform());
        card.transform().SetAsFirstSibling();
        halfTimeRef = &card;
    }
    _open = true;
    _answered = false;
    _continueShown = false;
    engine::Ref<HalfTimeUIManager> self(this);
    // Real time, because the match clock is paused. The call is not cancelled on closing;
    // ShowTouchToContinue() ignores it once _open is false.
    Invoke(
        [self] {
            if (HalfTimeUIManager* h = self.Get())
                h->ShowTouchToContinue();
        },
        kTouchDelay, /*realTime=*/true);

    std::vector<std::string> answers{"continue"};
    if (boost)
        answers.emplace_back("boost");
    // Index 1 exists only when the boost is on offer; index 0 continues.
    OfferAutopilot::Present({"half_time", answers, {1.6f, 1.6f}, [self](size_t answer) {
                                 if (HalfTimeUIManager* h = self.Get())
                                     answer == 1 ? h->CALLBACK_UseMinionBoost() : h->CALLBACK_BUTTON_HalfTimeClick();
                             }});
}

void HalfTimeUIManager::ShowTouchToContinue()
{
    if (!_open || _continueShown)
        return;
    // Set before the group is looked up, so ContinueShown() is true even when there is no group to
    // fade.
    _continueShown = true;
    engine::CanvasGroup* group = TouchToContinueGroup.Get();
    if (!group)
        return;
    engine::Ref<engine::CanvasGroup> ref(group);
    // The target set below is what lets ResetTouchGroup() find and kill this fade.
    engine::Tween::To([ref] { return ref ? ref->alpha : 1.0f; },
                      [ref](float a) {
                          if (engine::CanvasGroup* g = ref.Get())
                              g->alpha = a;
                      },
                      1, kTouchFade)
        .SetUpdate(true)
        .SetTarget(*group)
        .OnComplete([ref] {
            // Taps count only once the fade is complete, so the button cannot be pressed while
            // half visible.
            if (engine::CanvasGroup* g = ref.Get()) {
                g->interactable = true;
                g->blocksRaycasts = true;
            }
        });
}

void HalfTimeUIManager::CALLBACK_BUTTON_HalfTimeClick()
{
    if (!_open || _answered)
        return;
    // Shared with the boost, so a second tap cannot open another ad while the first is up and the
    // overlay still open.
    _answered = true;
    if (!Config<HalfTimeConfig>().UseFS) {
        Continue();
        return;
    }
    engine::Ref<HalfTimeUIManager> self(this);
    // The clock stays paused until the interstitial's callback.
    Nimbra::ShowInterstitial(
        [self] {
            if (HalfTimeUIManager* h = self.Get())
                h->Continue();
        },
        true, "Half Time");
}

void HalfTimeUIManager::CALLBACK_UseMinionBoost()
{
    if (!_open || _answered)
        return;
    _answered = true;
    engine::Ref<HalfTimeUIManager> self(this);
    // The match goes on whether or not the video was watched; the extra members come only if it
    // was.
    Nimbra::ShowRewardedVideo(
        [self](bool watched) {
            // The clock first: joins are refused while the match stands still.
            if (HalfTimeUIManager* h = self.Get())
                h->Continue();
            if (watched)
                if (SpawnManager* spawner = SpawnManager::Instance())
                    spawner->HalfTimeSpawnAdditionalMinions(Config<HalfTimeConfig>().MinionBoostAmount);
        },
        "half_time_minion_boost");
}

void HalfTimeUIManager::Continue()
{
    if (TimerManager* timer = TimerManager::Instance())
        timer->ResumeGame();
    if (UIManager* screens = UIManager::Instance())
        screens->SetPointersShown(true);
    Close();
}

void HalfTimeUIManager::Close()
{
    // Cleared first, so a late timer, click or autopilot answer finds the overlay closed.
    // _answered is left for ShowHalfTime() to reset.
    _open = false;
    if (HalftimeNativeSquareController* square = HalftimeNativeSquareController::Instance())
        square->Hide();
    ResetTouchGroup();
    if (engine::Button* boost = minionBoostButton.Get())
        ui::SetShown(&boost->gameObject(), false);
    if (engine::GameObject* card = halfTimeRef.Get()) {
        // Tweens aimed at the card end before it is destroyed. The next half time builds a new
        // one.
        engine::Tween::Kill(*card);
        card->Destroy();
    }
    halfTimeRef = {};
    if (engine::Canvas* c = canvas.Get())
        c->SetEnabled(false);
}

} // namespace game
