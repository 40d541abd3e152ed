#pragma once
// The popup naming a team the player eliminated: it slides in from the left, stands 0.8 s and slides out. A
// kill while it shows restarts it from the left. It sits lower while the timer warning shows, so both fit.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TweenSequence.h"

namespace engine {
class Canvas;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class UITimerFeedback;

class UIKillNotification : public engine::Component {
public:
    static constexpr float kHiddenX = -900; // anchored x outside the window, and where the slide starts
    static constexpr float kShownX = -260;
    static constexpr float kLoweredY = -235; // while the timer warning shows
    static constexpr float kSlideSeconds = 0.1f;
    static constexpr float kHoldSeconds = 0.8f;

    engine::Ref<engine::RectTransform> popup;
    engine::Ref<engine::Text> KilledText;
    engine::Ref<engine::Canvas> Canvas;
    engine::Ref<UITimerFeedback> timerWarning; // the popup it makes room for

    bool isDisplayed() const { return _isDisplayed; }

    void Set(const std::string& killedName, engine::Color killedColor);
    void Show();

    /// The canvas starts disabled (at the first frame: builders wire it after adding the component).
    void Start() override;
    void OnDestroy() override;

private:
    bool _isDisplayed = false;
    engine::TweenSequence _sequence;
};

} // namespace game
