#pragma once
// What the match controller tells the in-match HUD, which sits on the floor above it: the HUD publishes its
// kill-streak bar here for as long as it lives, and the match asks it whether a kill-streak step counts and
// makes it blink and empty when the katamari launches. Without a HUD every step counts. Main thread only.

#include "engine/scene/Ref.h"
#include "game/crowd/MatchView.h"

namespace game {

class IKillStreakBar {
public:
    /// One more kill-streak step; false when the bar does not accept it (it is emptying).
    virtual bool IncrementKillStreak() = 0;
    virtual void BlinkAndEmptyBar(float blinkSeconds, float emptySeconds) = 0;

protected:
    ~IKillStreakBar() = default;
};

class HudFace {
public:
    static IKillStreakBar* KillStreakBar() { return _bar.Get(); }
    static void Publish(engine::Component& owner, IKillStreakBar& bar) { _bar.Set(owner, bar); }
    static void Withdraw(const engine::Component& owner) { _bar.Clear(owner); }

private:
    static inline PublishedFace<IKillStreakBar> _bar;
};

} // namespace game
