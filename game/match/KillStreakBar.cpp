/*
 * Charges the bar in steps and drains it through one routine, whose _emptying flag makes AddTier
 * refuse.
 */
#include "game/match/KillStreakBar.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace game {

void KillStreakBar::Awake() { RegisterInstance(); }

void KillStreakBar::SetFillAmount(float amount) { _fill = std::clamp(amount, 0.0f, 1.0f); }

bool KillStreakBar::AddTier()
{
    if (_emptying)
        return false;
    // The clamp holds a full bar at 1 when a step arrives during the blink, which still accepts
    // steps.
    SetFillAmount(_fill + 1.0f / static_cast<float>(kSegments));
    return true;
}

void KillStreakBar::BlinkAndEmpty(float blinkSeconds, float emptySeconds)
{
    _sequence.Stop();
    _sequence = StartRoutine(BlinkThenEmpty(blinkSeconds, emptySeconds));
}

engine::Routine KillStreakBar::BlinkThenEmpty(float blinkSeconds, float emptySeconds)
{
    _blinking = true;
    co_await engine::WaitForSeconds{blinkSeconds};
    _blinking = false;
    if (emptySeconds <= 0)
        co_return;
    _emptying = true;
    // Read after the blink, so steps taken during it count. From 1 over 4 seconds, the fill is
    // 0.75 after one second.
    const float from = _fill;
    for (float t = 0; t < emptySeconds;) {
        co_await engine::NextFrame();
        t += engine::Time::DeltaTime();
        SetFillAmount(from * (1 - std::min(t / emptySeconds, 1.0f)));
    }
    SetFillAmount(0);
    _emptying = false;
}

} // namespace game
