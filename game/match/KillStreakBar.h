#pragma once
// The kill-streak bar's state: a segmented fill that each accepted kill-streak step charges by one segment,
// and that refuses steps while it empties after a katamari launch. The match controller counts a step only
// when AddTier() accepts it; the HUD draws FillAmount() and Emptying(). Scene singleton, main thread only.

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace game {

class KillStreakBar : public engine::Singleton<KillStreakBar> {
public:
    /// Segments of the bar; the katamari launches on every third accepted step, so three fill it.
    static constexpr int kSegments = 3;

    float FillAmount() const { return _fill; }
    bool Emptying() const { return _emptying; }
    bool Blinking() const { return _blinking; }

    /// Clamped to 0..1.
    void SetFillAmount(float amount);
    /// False while emptying; otherwise one segment more, and true.
    bool AddTier();
    /// Blinks for blinkSeconds, then empties linearly over emptySeconds, refusing steps meanwhile.
    void BlinkAndEmpty(float blinkSeconds, float emptySeconds);

    void Awake() override;

private:
    engine::Routine BlinkThenEmpty(float blinkSeconds, float emptySeconds);

    float _fill = 0;
    bool _emptying = false;
    bool _blinking = false;
    engine::RoutineHandle _sequence;
};

} // namespace game
