#pragma once
// The match clock: counts the match down in real seconds while showing a faster clock, pauses at half
// time, and when time runs out offers extra time or ends the match.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/crowd/MatchView.h"

namespace game {

class TimerManager : public engine::Singleton<TimerManager>, public IMatchClock {
public:
    /// The clock stands at a whole match of the constants' length until Init.
    TimerManager();
    void Init();
    void PauseGame();
    void ResumeGame();
    void GiveExtraTime(int extraTime);
    void SetBaseTime(int duration);
    float GetPlayedTime() const override;
    /// Leaders, pedestrians and joins stand still while this holds.
    bool IsPaused() const override { return _paused || _waitingForPitstop; }
    /// The pitstop holds the match while it is open, besides the clock's own pause.
    void SetWaitingForPitstop(bool waiting) { _waitingForPitstop = waiting; }
    /// Extra-time offers shown in a row, across matches; a match ended without one starts the count again.
    int ConsecutiveExtraTimesGiven() const { return _consecutiveExtraTimesGiven; }
    /// Whether the clock's own pause flag is set (half time, extra-time offer).
    bool IsClockPaused() const { return _paused; }
    float RemainingTime() const { return _remaining; }
    int ShownSeconds() const { return _shownSeconds; }
    bool HalfTimeDone() const { return _halfTimeDone; }
    int ExtraTimesGiven() const { return _extraTimesGiven; }

    /// The on-screen clock value (whole seconds, never negative) whenever it changes.
    engine::Event<int> displayChanged;
    /// Countdown feedback: the value, and whether it is the half-time form.
    engine::Event<int, bool> countdownFeedback;
    /// Raised when half time starts; the half-time screen resumes the clock.
    engine::Event<> halfTimeReached;
    /// Raised when the extra-time offer should show; the extra-time screen grants it or ends the match.
    engine::Event<> extraTimeOffered;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void RefreshDisplay();
    void EndOfTime();
    void OfferExtraTime();

    float _remaining; // real seconds
    bool _waitingForPitstop = false;
    int _consecutiveExtraTimesGiven = 0;
    int _shownSeconds = 0;
    int _lastCountdown = 0;
    bool _halfTimeDone = false;
    bool _paused = false;
    bool _initialised = false;
    int _extraTimesGiven = 0;
};

} // namespace game
