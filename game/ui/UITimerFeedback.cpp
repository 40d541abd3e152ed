/*
 * Shows the clock's warnings by sliding one popup in from the left, with either the plain seconds
 * or the final countdown on it. Pop picks the look from the seconds left and starts the slide;
 * Hide slides the popup out and then disables the canvas. Both replace the one shared sequence,
 * which is killed first so that an older warning's ending cannot act on a newer one.
 */
#include "game/ui/UITimerFeedback.h"

#include <string>

#include "engine/audio/IAudio.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

constexpr engine::Color kHalftimeYellow{1, 0xD4 / 255.0f, 0x40 / 255.0f, 1}; // #FFD440
constexpr engine::Color kLastSecondsRed{1, 0, 0, 1};                         // #FF0000

engine::Tween SlideX(const engine::Ref<engine::RectTransform>& rect, float x, float seconds)
{
    return engine::Tween::To([rect] { return rect ? rect->anchoredPosition.x : 0.0f; },
                             [rect](float v) {
                                 // The rect can disappear while the tween runs, so it is looked up
                                 // again for each write.
                                 if (engine::RectTransform* r = rect.Get())
                                     r->anchoredPosition.x = v;
                             },
                             x, seconds);
}

void Tick()
{
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->Play("TimerTick");
}

} // namespace

void UITimerFeedback::Start()
{
    if (engine::Canvas* canvas = Canvas.Get())
        canvas->SetEnabled(false);
}

void UITimerFeedback::OnDestroy() { _sequence.Kill(); }

void UITimerFeedback::SetLastTen(int secondsLeft, bool halftime)
{
    engine::Text* text = LastTenTimeText.Get();
    if (!text)
        return;
    // The "00:0" prefix pads a single digit, so this suits values from 0 to 9; Pop passes 5 or
    // less.
    text->text = halftime ? "Halftime in " + std::to_string(secondsLeft) : "00:0" + std::to_string(secondsLeft);
    text->color = halftime ? kHalftimeYellow : kLastSecondsRed;
}

void UITimerFeedback::SlideIn(bool stay)
{
    _sequence.Kill();
    // Starts from the hidden place even when an earlier popup was still in view, so every warning
    // slides the full way in.
    if (engine::RectTransform* rect = popup.Get())
        rect->anchoredPosition.x = kHiddenX;
    _sequence = engine::TweenSequence::Create();
    _sequence.Append(SlideX(popup, kShownX, kSlideSeconds));
    if (!stay) {
        engine::Ref<UITimerFeedback> self(this);
        // In for 0.1 s, held for 0.8 s, out for 0.1 s: the popup counts as displayed for about one
        // second.
        _sequence.AppendInterval(kHoldSeconds).Append(SlideX(popup, kHiddenX, kSlideSeconds)).AppendCallback([self] {
            if (UITimerFeedback* f = self.Get())
                f->isDisplayed = false;
        });
    }
    _sequence.SetTarget(gameObject());
}

void UITimerFeedback::Pop(int secondsLeft, bool halftime)
{
    if (secondsLeft > 60)
        return;
    // 5 swaps the two looks and slides the popup in to stay. The calls for 4 down to 0 just tick
    // and change the text, so they rely on this one having run.
    if (secondsLeft == 5) {
        Tick();
        isDisplayed = true;
        ui::SetShown(ClassicObject.Get(), false);
        ui::SetShown(LastTenObject.Get(), true);
        SetLastTen(5, halftime);
        SlideIn(/*stay=*/true);
    } else if (secondsLeft >= 6) {
        ui::SetShown(ClassicObject.Get(), true);
        ui::SetShown(LastTenObject.Get(), false);
        isDisplayed = true;
        ui::SetText(ClassicTimeText.Get(), std::to_string(secondsLeft) + "s");
        SlideIn(/*stay=*/false);
    } else {
        Tick();
        SetLastTen(secondsLeft, halftime);
        if (secondsLeft <= 0)
            Hide();
    }
    // At 0 too: "00:00" shows while Hide() slides the warning out, whose end disables the canvas again.
    if (engine::Canvas* canvas = Canvas.Get())
        canvas->SetEnabled(true);
}

void UITimerFeedback::Hide()
{
    // Cleared at once, while the popup is still sliding out; the canvas stays enabled until the
    // slide ends.
    isDisplayed = false;
    _sequence.Kill();
    engine::Ref<UITimerFeedback> self(this);
    _sequence = engine::TweenSequence::Create();
    _sequence.Append(SlideX(popup, kHiddenX, kSlideSeconds)).AppendCallback([self] {
        if (UITimerFeedback* f = self.Get())
            if (engine::Canvas* canvas = f->Canvas.Get())
                canvas->SetEnabled(false);
    });
    _sequence.SetTarget(gameObject());
}

} // namespace game
