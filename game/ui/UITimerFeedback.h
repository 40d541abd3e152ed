#pragma once
// The clock's warnings: a short "30s" popup at chosen seconds, and for the last five seconds (of the match, or
// before half time) a popup that stays and ticks down, in red ("00:05") or, before half time, in yellow
// ("Halftime in 5").

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TweenSequence.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class UITimerFeedback : public engine::Component {
public:
    static constexpr float kHiddenX = -1145;
    static constexpr float kShownX = -550;
    static constexpr float kSlideSeconds = 0.1f;
    static constexpr float kHoldSeconds = 0.8f;

    engine::Ref<engine::RectTransform> popup;
    engine::Ref<engine::GameObject> ClassicObject;
    engine::Ref<engine::Text> ClassicTimeText;
    engine::Ref<engine::GameObject> LastTenObject;
    engine::Ref<engine::Text> LastTenTimeText;
    engine::Ref<engine::Canvas> Canvas;

    bool IsDisplayed() const { return isDisplayed; }

    void Pop(int secondsLeft, bool halftime);
    void Hide();

    /// The canvas starts disabled (at the first frame: builders wire it after adding the component).
    void Start() override;
    void OnDestroy() override;

private:
    void SetLastTen(int secondsLeft, bool halftime);
    void SlideIn(bool stay);

    bool isDisplayed = false;
    engine::TweenSequence _sequence;
};

} // namespace game
