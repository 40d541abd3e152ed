#include "game/ui/ExtraTimeUIManager.h"

#include <cmath>

#include "engine/audio/IAudio.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/ExtraTimeConfig.h"
#include "game/match/GameManager.h"
#include "game/match/TimerManager.h"
#include "game/services/Nimbra.h"
#include "game/ui/OfferAutopilot.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

void Play(const char* sound)
{
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->Play(sound);
}

void EndMatchTimedOut()
{
    if (GameManager* match = GameManager::Instance())
        match->GameOver(false);
}

} // namespace

void DecrementCounter::OnEnable()
{
    _time = 0;
    _beats = 0;
}

void DecrementCounter::Update()
{
    _time += engine::Time::UnscaledDeltaTime();
    while (_beats < kBeats && _time >= static_cast<float>(_beats) * kBeatSeconds) {
        ++_beats;
        Decrement();
    }
    if (engine::RectTransform* rect = arm.Get()) {
        // The arm swings out on each beat and sinks back before the next.
        const float phase = std::fmod(_time, kBeatSeconds) / kBeatSeconds;
        const float lift = _time < kBeats * kBeatSeconds ? 1 - phase : 0;
        rect->rotation = -8 - 32 * lift * lift;
    }
}

void DecrementCounter::Decrement()
{
    if (ExtraTimeUIManager* offer = ExtraTimeUIManager::Instance())
        offer->DecrementCount();
}

void ExtraTimeUIManager::Awake()
{
    if (_instance && _instance.Get() != this) {
        DestroyGameObject();
        return;
    }
    _instance = engine::Ref<ExtraTimeUIManager>(this);
    FadingView::Awake();
}

void ExtraTimeUIManager::Start()
{
    ui::SetShown(renderCamera.Get(), false);
    ui::SetShown(referee.Get(), false);
    const ExtraTimeConfig* config = LoadedConfig<ExtraTimeConfig>();
    if (config && !config->ExtraTimeEnabled) {
        // The results then treat extra time as unavailable.
        DestroyGameObject();
        return;
    }
    if (TimerManager* timer = TimerManager::Instance())
        _offered = timer->extraTimeOffered.Add([this] { Show(__FILE__); });
    if (engine::Button* take = rvButton.Get())
        take->onClick.Add([this] { TakeExtraTimeClick(); });
    if (engine::Button* refuse = refuseButton.Get())
        refuse->onClick.Add([this] { RefuseExtraTime(); });
}

void ExtraTimeUIManager::OnDestroy()
{
    if (TimerManager* timer = TimerManager::Instance())
        timer->extraTimeOffered.Remove(_offered);
    if (_instance.Get() == this)
        _instance.Reset();
}

void ExtraTimeUIManager::Show(const std::string& callerFilePath)
{
    (void)callerFilePath;
    Play("Whistle");
    isShowing = true;
    blockInteraction = false;
    // The offer's analytics report (TrackExtraTime) joins here with the analytics events.
    counter = kCountFrom;
    if (TimerManager* timer = TimerManager::Instance())
        timer->PauseGame();
    ui::SetShown(renderCamera.Get(), true);
    ui::SetShown(referee.Get(), false);
    ui::SetShown(referee.Get(), true); // the animation starts again from its first beat
    if (engine::Text* text = countDownText.Get())
        ui::SetShown(&text->gameObject(), false);
    if (engine::Image* fill = rvButtonImage.Get())
        fill->fillAmount = 1;
    if (engine::Button* take = rvButton.Get())
        take->interactable = true;
    if (UIManager* screens = UIManager::Instance())
        screens->HideGameUI();
    Nimbra::OnRewardedVideoButtonShown(GameConstants::ExtrTimeRVTRigger);
    FadingView::Show();

    engine::Ref<ExtraTimeUIManager> self(this);
    OfferAutopilot::Present({"extra_time", {"take", "refuse", "time_out"}, {2.2f, 1.2f, 0}, [self](size_t answer) {
                                 ExtraTimeUIManager* offer = self.Get();
                                 if (!offer || !offer->isShowing)
                                     return;
                                 if (answer == 0)
                                     offer->TakeExtraTimeClick();
                                 else if (answer == 1)
                                     offer->RefuseExtraTime();
                                 // time_out: the count runs out by itself.
                             }});
}

void ExtraTimeUIManager::DecrementCount()
{
    engine::Text* text = countDownText.Get();
    if (counter != 0) {
        ui::SetShown(text ? &text->gameObject() : nullptr, true);
    } else {
        ui::SetShown(text ? &text->gameObject() : nullptr, false);
        if (engine::Button* take = rvButton.Get())
            take->interactable = false;
    }
    if (!_countdown.IsRunning() && !blockInteraction)
        _countdown = StartRoutine(RadialCountdown());
    ui::SetText(text, std::to_string(counter));
    if (text)
        ui::Punch(text->gameObject().GetComponent<engine::RectTransform>(), 0.3f, 0.25f);
    if (isShowing)
        Play("TimerTick");
    counter -= 1;
}

engine::Routine ExtraTimeUIManager::RadialCountdown()
{
    float t = kCountdownSeconds;
    for (;;) {
        co_await engine::NextFrame();
        t -= engine::Time::UnscaledDeltaTime();
        if (t <= 0)
            break;
        if (engine::Image* fill = rvButtonImage.Get())
            fill->fillAmount = t / kCountdownSeconds;
    }
    if (engine::Image* fill = rvButtonImage.Get())
        fill->fillAmount = 0;
    // Out of time: the offer can no longer be taken while the view fades.
    if (engine::Button* take = rvButton.Get())
        take->interactable = false;
    co_await engine::WaitForSecondsRealtime{kAfterCountdown};
    _countdown = {};
    if (Visible())
        EndMatchTimedOut();
    Hide();
}

void ExtraTimeUIManager::TakeExtraTimeClick()
{
    if (blockInteraction)
        return;
    if (engine::Button* take = rvButton.Get(); take && !take->interactable)
        return;
    blockInteraction = true;
    StopAllRoutines();
    _countdown = {};
    // The use's analytics report (TrackExtraTimeUse) joins here with the analytics events.
    engine::Ref<ExtraTimeUIManager> self(this);
    if (Config<ExtraTimeConfig>().UseRV) {
        Nimbra::ShowRewardedVideo(
            [self](bool watched) {
                ExtraTimeUIManager* offer = self.Get();
                if (watched && offer)
                    offer->GrantExtraTime();
                else
                    EndMatchTimedOut();
                if (offer)
                    offer->Hide();
            },
            "Extra_Time");
        return;
    }
    Nimbra::ShowInterstitial(
        [self] {
            if (ExtraTimeUIManager* offer = self.Get()) {
                offer->GrantExtraTime();
                offer->Hide();
            }
        },
        false, "Extra_Time");
}

void ExtraTimeUIManager::GrantExtraTime()
{
    if (TimerManager* timer = TimerManager::Instance()) {
        timer->GiveExtraTime(Config<ExtraTimeConfig>().ExtraTime);
        timer->ResumeGame();
    }
    ExtraTimeUsed = true;
}

void ExtraTimeUIManager::RefuseExtraTime()
{
    if (blockInteraction)
        return;
    blockInteraction = true;
    StopAllRoutines();
    _countdown = {};
    EndMatchTimedOut();
    Hide();
}

void ExtraTimeUIManager::Hide()
{
    isShowing = false;
    blockInteraction = true;
    StopAllRoutines();
    _countdown = {};
    ui::SetShown(renderCamera.Get(), false);
    ui::SetShown(referee.Get(), false);
    if (UIManager* screens = UIManager::Instance())
        screens->ShowGameUI();
    FadingView::Hide();
}

} // namespace game
