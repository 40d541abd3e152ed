/*
 * Runs two timers over a paused match: the referee's gesture, whose beats change the number, and a
 * ring on the take button, whose end closes the offer. TimerManager's event leads to Show(), which
 * switches the referee on; the first beat reaches DecrementCount(), and that starts the ring.
 * Taking, refusing and running out all lead to Hide(). blockInteraction is the shared lock: an
 * answer sets it, and from then on clicks are ignored and a late beat cannot start the ring again.
 */
#include "game/ui/ExtraTimeUIManager.h"

#include "engine/audio/IAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/AnimationClock.h"
#include "engine/render/MeshAnimationPlayer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/arena/GameMeshes.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/ExtraTimeConfig.h"
#include "game/match/GameManager.h"
#include "game/match/TimerManager.h"
#include "game/services/Nimbra.h"
#include "game/services/OptimisationAnalyticsController.h"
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

// Clock 0 is the count and clock 1 the idle cycle, the indices OnEnable() and Update() pass to
// Play(). A missing player, mesh or animation leaves a null pointer, which the fallbacks below
// cover.
void DecrementCounter::MakeClocks()
{
    const engine::MeshRenderer* body = player ? player->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    const engine::MeshAnimation* count = body && body->mesh ? body->mesh->FindAnimation(kRefereeCount) : nullptr;
    const engine::MeshAnimation* idle = body && body->mesh ? body->mesh->FindAnimation(kRefereeIdle) : nullptr;
    if (count) {
        _count = std::make_shared<engine::AnimationClock>(*count);
    } else {
        engine::Log::Warning("[DecrementCounter] the referee has no \"" + std::string(kRefereeCount) +
                             "\" animation; counting on a plain clock");
        // Beats fall at 0, 1, 2, 3 and 4 s in a length of 5 s, so the last number stays up for a
        // full second.
        engine::MeshAnimation plain;
        plain.name = kRefereeCount;
        plain.length = kBeats * kBeatSeconds;
        for (int i = 0; i < kBeats; ++i)
            plain.events.push_back({static_cast<float>(i) * kBeatSeconds, kRefereeBeat});
        _count = std::make_shared<engine::AnimationClock>(plain);
    }
    _idle = std::make_shared<engine::AnimationClock>(idle ? *idle : _count->animation);
    if (player)
        player->SetClocks({_count, _idle});
}

const engine::MeshAnimation& DecrementCounter::Gesture() const
{
    static const engine::MeshAnimation none;
    return _count ? _count->animation : none;
}

float DecrementCounter::GestureTime() const { return _count ? _count->time : 0; }

// Show() switches the referee off and on to get here, so the count restarts from zero with each
// offer.
void DecrementCounter::OnEnable()
{
    if (!_count || (player && player->clocks().empty()))
        MakeClocks();
    _time = 0;
    _nextEvent = 0;
    _beats = 0;
    _count->time = 0;
    _idle->time = 0;
    if (player)
        player->Play(0);
}

void DecrementCounter::Update()
{
    const float dt = engine::Time::UnscaledDeltaTime();
    _time += dt;
    const engine::MeshAnimation& gesture = _count->animation;
    // At a combined speed of 2, a beat at 3 s comes after 1.5 real seconds. RadialCountdown() does
    // not read these speeds, so a faster or slower gesture drifts from the ring.
    const float t = _time * _count->speed * gesture.playbackSpeed;
    // A loop, so that a long frame loses no beat: going from 0.9 to 2.3 raises the beats at 1 and
    // 2. It stops at the first event still ahead, so events must be in time order.
    while (_nextEvent < gesture.events.size() && gesture.events[_nextEvent].time <= t) {
        if (gesture.events[_nextEvent++].name == kRefereeBeat) {
            ++_beats;
            Decrement();
        }
    }
    if (t < gesture.length) {
        _count->time = t;
        return;
    }
    _count->time = gesture.length;
    if (player && player->animationIndex() != 1)
        player->Play(1);
    _idle->Tick(dt);
}

void DecrementCounter::Decrement()
{
    if (ExtraTimeUIManager* offer = ExtraTimeUIManager::Instance())
        offer->DecrementCount();
}

void ExtraTimeUIManager::Awake()
{
    // A second copy destroys itself before it takes the instance or sets up the fade.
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
    // The handler holds a bare this, so it must not outlive the object.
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
    // The number stays hidden until the first beat writes it, so the last offer's digit does not
    // show again.
    if (engine::Text* text = countDownText.Get())
        ui::SetShown(&text->gameObject(), false);
    if (engine::Image* fill = rvButtonImage.Get())
        fill->fillAmount = 1;
    if (engine::Button* take = rvButton.Get())
        take->interactable = true;
    if (UIManager* screens = UIManager::Instance()) {
        screens->HideGameUI();
        screens->SetPointersShown(false);
    }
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

// The number is written before it is lowered, so five beats show 5, 4, 3, 2, 1 and leave counter
// at 0. A further beat would hide the number and lock the take button.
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
    // The first beat starts the ring; later ones find it running.
    if (!_countdown.IsRunning() && !blockInteraction)
        _countdown = StartRoutine(RadialCountdown());
    ui::SetText(text, std::to_string(counter));
    if (text)
        ui::Punch(text->gameObject().GetComponent<engine::RectTransform>(), 0.3f, 0.25f);
    if (isShowing)
        Play("TimerTick");
    counter -= 1;
}

// With 2 s left the ring is 2 / 5 = 0.4 full. At zero the take button locks, and half a second
// later the match ends. Refusing still works in that half second and stops this routine, so the
// match is not ended twice.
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
    // Calls that bypass the button, such as OfferAutopilot's, are held to its lock here.
    if (engine::Button* take = rvButton.Get(); take && !take->interactable)
        return;
    blockInteraction = true;
    // A ring left running would end the match while the ad is up.
    StopAllRoutines();
    _countdown = {};
    // Sent before the ad's outcome is known, so a video left early is counted as well.
    if (const TimerManager* timer = TimerManager::Instance())
        OptimisationAnalyticsController::TrackExtraTimeUse(timer->ConsecutiveExtraTimesGiven());
    engine::Ref<ExtraTimeUIManager> self(this);
    if (Config<ExtraTimeConfig>().UseRV) {
        Nimbra::ShowRewardedVideo(
            [self](bool watched) {
                // The time is granted if the video was watched and the offer still exists;
                // otherwise the match ends as timed out.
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
        // The seconds go on the clock before it resumes.
        timer->GiveExtraTime(Config<ExtraTimeConfig>().ExtraTime);
        timer->ResumeGame();
    }
    // Only a taken offer brings the pointers back: a refused one leads to the results.
    if (UIManager* screens = UIManager::Instance())
        screens->SetPointersShown(true);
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

// Also runs when the offer is closed through a FadingView pointer. Switching the referee off stops
// further beats, and the lock stays set through the fade until the next Show().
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
