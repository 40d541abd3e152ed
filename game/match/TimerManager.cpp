/*
 * Runs the match countdown: Update takes the frame time off the remaining seconds, refreshes the
 * display, stops once at half-time and hands over to EndOfTime when nothing is left. The clock
 * moves only after Init, while the game is running and not paused. At the end it either finishes
 * the match or pauses it and offers extra time, which GiveExtraTime and ResumeGame then put into
 * play. Listeners learn of all this through events, raised only when a value changes or a moment
 * is reached.
 */
#include "game/match/TimerManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/boot/PersistenceController.h"
#include "game/config/ExtraTimeConfig.h"
#include "game/config/ExtraTimeTriggerConfig.h"
#include "game/config/MultipleExtraTimeConfig.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/GameManager.h"
#include "game/progression/TriggerManager.h"
#include "game/services/Nimbra.h"
#include "game/services/OptimisationAnalyticsController.h"

namespace game {
namespace {

int MatchDuration() { return Constants().GameTimerDuration; }

int DisplayDuration() { return Constants().GameTimerDisplayDuration; }

bool UseHalfTime() { return Constants().UseHalfTime; }

} // namespace

TimerManager::TimerManager() : _remaining(static_cast<float>(MatchDuration())) {}

void TimerManager::Init()
{
    _remaining = static_cast<float>(MatchDuration());
    _initialised = true;
    RefreshDisplay();
}

void TimerManager::PauseGame() { _paused = true; }

void TimerManager::ResumeGame() { _paused = false; }

// Replaces the remaining time instead of adding to it, and leaves the pause set by EndOfTime in
// place until ResumeGame is called.
void TimerManager::GiveExtraTime(int extraTime)
{
    _remaining = static_cast<float>(extraTime);
    ++_extraTimesGiven;
}

void TimerManager::SetBaseTime(int duration) { _remaining = static_cast<float>(duration); }

void TimerManager::Awake()
{
    if (RegisterInstance())
        MatchView::Publish(*this, static_cast<const IMatchClock&>(*this));
}

void TimerManager::OnDestroy()
{
    MatchView::Withdraw(*this);
    UnregisterInstance();
}

// With a duration of 120 and one grant of 30, a clock at 10 gives 120 - 10 + 30 = 140 seconds
// played; at zero or below it gives the full 150.
float TimerManager::GetPlayedTime() const
{
    float extra = 0;
    const ExtraTimeConfig* extraTime = LoadedConfig<ExtraTimeConfig>();
    if (extraTime && _extraTimesGiven > 0)
        extra = static_cast<float>(extraTime->ExtraTime);
    float duration = static_cast<float>(MatchDuration());
    return _remaining <= 0 ? duration + extra : duration - _remaining + extra;
}

void TimerManager::Update()
{
    GameManager* match = GameManager::Instance();
    if (!match || !match->GameRunning() || _paused || !_initialised)
        return;
    _remaining -= engine::Time::DeltaTime();
    RefreshDisplay();

    if (UseHalfTime() && _remaining <= MatchDuration() * 0.5f && !_halfTimeDone) {
        // Set before the event goes out, so half-time is not raised again on later frames, nor
        // when extra time puts the clock below half.
        _halfTimeDone = true;
        // Without a half-time screen (a scene with no UI) nothing would resume the clock.
        if (!halfTimeReached.Empty()) {
            PauseGame();
            halfTimeReached.Invoke();
            return;
        }
    }
    if (_remaining <= 0)
        EndOfTime();
}

void TimerManager::EndOfTime()
{
    GameManager* match = GameManager::Instance();
    // Without a loader there is no extra time at all, whatever the record's default says.
    const ExtraTimeConfig* extraTime = LoadedConfig<ExtraTimeConfig>();
    MinionManager* registry = MinionManager::Instance();
    MinionLeader* player = registry ? registry->GetLeader(1) : nullptr;
    bool possible = extraTime && extraTime->ExtraTimeEnabled && registry && registry->GetPlayerPosition() > 0 &&
                    registry->GetTeamSize(1) > 0 && player && !player->IsDead;
    // Extra time needs its config enabled and a living player leader (team 1) with a position and
    // at least one member; otherwise the match ends here.
    if (!possible) {
        if (match)
            match->GameOver(false);
        return;
    }
    // Keeps Update from coming back here every frame while the offer is open.
    PauseGame();
    const MultipleExtraTimeConfig& perMatch = Config<MultipleExtraTimeConfig>();
    if (perMatch.isEnabled && PersistenceController::Instance().TotalGamesPlayed() >= perMatch.firstTimeAppearance) {
        // With a maximum of 2, the first two ends of time make an offer; the third resets the
        // count and ends the match. This path returns, so the trigger below is consulted only when
        // it does not apply.
        if (_consecutiveExtraTimesGiven < perMatch.maxTotalShowCount) {
            ++_consecutiveExtraTimesGiven;
            OptimisationAnalyticsController::TrackExtraTimeShow(_consecutiveExtraTimesGiven);
            OfferExtraTime();
        } else {
            _consecutiveExtraTimesGiven = 0;
            if (match)
                match->GameOver(false);
        }
        return;
    }
    TriggerManager* triggers = TriggerManager::Instance();
    const ExtraTimeTriggerConfig& trigger = Config<ExtraTimeTriggerConfig>();
    if (triggers && triggers->ShouldTrigger(trigger, 0)) {
        triggers->TriggerEvent(trigger);
        OptimisationAnalyticsController::TrackExtraTimeShow(_consecutiveExtraTimesGiven);
        OfferExtraTime();
    } else if (match) {
        match->GameOver(false);
    }
}

void TimerManager::OfferExtraTime()
{
    // Without an extra-time screen nobody could take the offer, and the paused match would never end.
    if (extraTimeOffered.Empty()) {
        if (GameManager* match = GameManager::Instance())
            match->GameOver(false);
        return;
    }
    extraTimeOffered.Invoke();
}

void TimerManager::RefreshDisplay()
{
    const int display = DisplayDuration();
    const int duration = std::max(1, MatchDuration());
    // Scales real seconds to displayed ones, rounding up so that 1 stays visible until time is
    // really out: with 60 real and 120 displayed, 30.2 left shows as 61.
    int shown = static_cast<int>(std::ceil(_remaining * static_cast<float>(display) / static_cast<float>(duration)));
    if (UseHalfTime()) {
        int h = display / 2;
        // With a display of 120, h is 60, so 65 down to 60 are announced as 5 down to 0;
        // _lastCountdown stops repeats on the frames between.
        if (shown >= h && shown <= h + 5 && shown - h != _lastCountdown) {
            _lastCountdown = shown - h;
            countdownFeedback.Invoke(_lastCountdown, true);
        }
    } else if (shown != _lastCountdown && (shown < 6 || (shown < duration && (shown == 10 || shown % 30 == 0)))) {
        _lastCountdown = shown;
        if (shown >= 0)
            countdownFeedback.Invoke(shown, false);
    }
    if (std::max(shown, 0) != _shownSeconds) { // clamped first: the clock never shows a negative value
        _shownSeconds = std::max(shown, 0);
        displayChanged.Invoke(_shownSeconds);
    }
}

} // namespace game
