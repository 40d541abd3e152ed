/*
 * Plays one popup as a slide, a hold and a slide back, on a canvas that Show enables and that then
 * stays enabled with the popup parked to the left. Set writes only the text and its colour, Show
 * does all the motion, so a caller sets the name first. The _isDisplayed flag goes up at once and
 * comes down in the sequence's last callback.
 */
#include "game/ui/UIKillNotification.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UITimerFeedback.h"

namespace game {
namespace {

// Getter and setter both check the Ref, so a rect that goes away in mid-slide is skipped.
engine::Tween SlideX(const engine::Ref<engine::RectTransform>& rect, float x, float seconds)
{
    return engine::Tween::To([rect] { return rect ? rect->anchoredPosition.x : 0.0f; },
                             [rect](float v) {
                                 if (engine::RectTransform* r = rect.Get())
                                     r->anchoredPosition.x = v;
                             },
                             x, seconds);
}

} // namespace

void UIKillNotification::Start()
{
    if (engine::Canvas* canvas = Canvas.Get())
        canvas->SetEnabled(false);
}

void UIKillNotification::OnDestroy() { _sequence.Kill(); }

void UIKillNotification::Set(const std::string& killedName, engine::Color killedColor)
{
    if (engine::Text* text = KilledText.Get()) {
        text->text = killedName;
        ui::SetTextColor(text, killedColor);
    }
}

void UIKillNotification::Show()
{
    _isDisplayed = true;
    // Killed before the position is reset, or the old run would keep writing x and later clear the
    // flag during the new showing.
    _sequence.Kill();
    const UITimerFeedback* warning = timerWarning.Get();
    // Read once per call: a warning that comes or goes later does not move this popup.
    const float y = warning && warning->IsDisplayed() ? kLoweredY : 0.0f;
    if (engine::RectTransform* rect = popup.Get())
        rect->anchoredPosition = {kHiddenX, y};
    engine::Ref<UIKillNotification> self(this);
    _sequence = engine::TweenSequence::Create();
    // The flag stays up for 0.1 + 0.8 + 0.1 = 1 second.
    _sequence.Append(SlideX(popup, kShownX, kSlideSeconds))
        .AppendInterval(kHoldSeconds)
        .Append(SlideX(popup, kHiddenX, kSlideSeconds))
        .AppendCallback([self] {
            if (UIKillNotification* n = self.Get())
                n->_isDisplayed = false;
        });
    _sequence.SetTarget(gameObject());
    if (engine::Canvas* canvas = Canvas.Get())
        canvas->SetEnabled(true);
}

} // namespace game
