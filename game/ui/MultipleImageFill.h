#pragma once
// The segmented kill-streak bar: a row of segment images filled in order, one tier per kill-streak step. While
// the bar empties (the katamari runs) it accepts no step.

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Tween.h"

namespace engine {
class Image;
}

namespace game {

class MultipleImageFill : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> Images; // segments, first filled first
    float tier = 0;                                 // 1 / number of segments, set at creation

    float FillAmount() const { return fillAmount; }
    bool Emptying() const { return emptying; }

    void SetFillAmount(float amount);
    /// One more tier; false without segments or while emptying (the step is then not counted).
    bool AddTier();
    void SetColor(engine::Color color);
    /// Three white flashes over duration; then onComplete(emptyDuration) when emptyDuration > 0.
    void Blink(float duration, float emptyDuration, std::function<void(float)> onComplete);
    void EmptyBar(float duration);

    void Awake() override;
    void OnDestroy() override;

private:
    float fillAmount = 0;
    bool emptying = false;
    std::vector<engine::Tween> _blinks;
    engine::Tween _empty;
};

} // namespace game
