/*
 * Spreads one fill value from 0 to 1 over a row of images and animates it. AddTier and EmptyBar
 * both go through SetFillAmount, and the emptying flag, raised for the length of EmptyBar's tween,
 * makes AddTier refuse. Blink touches only colours. The tweens are kept so that a new call or
 * OnDestroy can kill them.
 */
#include "game/ui/MultipleImageFill.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/TweenSequence.h"
#include "engine/ui/Image.h"

namespace game {

void MultipleImageFill::Awake()
{
    if (!Images.empty())
        tier = 1.0f / static_cast<float>(Images.size());
}

void MultipleImageFill::OnDestroy()
{
    for (engine::Tween& t : _blinks)
        t.Kill();
    _empty.Kill();
}

void MultipleImageFill::SetFillAmount(float amount)
{
    if (Images.empty())
        return;
    // Covers images assigned after Awake, when tier would still be 0 and a zero divisor below.
    if (tier <= 0)
        tier = 1.0f / static_cast<float>(Images.size());
    const float a = std::clamp(amount, 0.0f, 1.0f);
    // A hair under a whole number of tiers still fills the tier it reaches (float sums of 1/3).
    const int k = static_cast<int>(std::floor(a / tier + 1e-4f));
    // With three images and an amount of 0.5, k is 1: the first image is full, the second half
    // full, the third empty. At 1, k is 3 and all are full.
    for (int i = 0; i < static_cast<int>(Images.size()); ++i) {
        engine::Image* image = Images[static_cast<size_t>(i)].Get();
        if (!image)
            continue;
        if (i < k)
            image->fillAmount = 1;
        else if (i > k)
            image->fillAmount = 0;
        else
            image->fillAmount = std::clamp((a - tier * static_cast<float>(k)) / tier, 0.0f, 1.0f);
    }
    fillAmount = a;
}

bool MultipleImageFill::AddTier()
{
    if (Images.empty() || emptying)
        return false;
    SetFillAmount(fillAmount + 1.0f / static_cast<float>(Images.size()));
    return true;
}

void MultipleImageFill::SetColor(engine::Color color)
{
    for (const auto& ref : Images)
        if (engine::Image* image = ref.Get())
            image->color = color;
}

void MultipleImageFill::Blink(float duration, float emptyDuration, std::function<void(float)> onComplete)
{
    for (engine::Tween& t : _blinks)
        t.Kill();
    _blinks.clear();
    // Each of the three flashes fades from white back to the remembered colour in a third of the
    // time.
    const float third = std::max(duration, 0.0f) / 3;
    for (const auto& ref : Images) {
        engine::Image* image = ref.Get();
        if (!image)
            continue;
        const engine::Color remembered = image->color;
        engine::Ref<engine::Image> target(image);
        auto set = [target](engine::Color c) {
            if (engine::Image* i = target.Get())
                i->color = c;
        };
        auto get = [target, remembered] { return target ? target->color : remembered; };
        set(engine::Color::White());
        engine::TweenSequence flashes = engine::TweenSequence::Create();
        for (int flash = 0; flash < 3; ++flash) {
            // The first flash is already white from the direct call above.
            if (flash > 0)
                flashes.AppendCallback([set] { set(engine::Color::White()); });
            flashes.Append(engine::Tween::To(get, set, remembered, third));
        }
        flashes.SetTarget(image->gameObject());
        _blinks.push_back(flashes);
    }
    if (emptyDuration > 0 && onComplete) {
        engine::Ref<MultipleImageFill> self(this);
        // Kept among the blinks, so a new Blink or OnDestroy cancels the pending completion as
        // well.
        _blinks.push_back(engine::Tween::DelayedCall(duration, [self, onComplete, emptyDuration] {
            if (self)
                onComplete(emptyDuration);
        }));
    }
}

void MultipleImageFill::EmptyBar(float duration)
{
    emptying = true;
    // Stops an earlier emptying, so two tweens do not write the fill at once.
    _empty.Kill();
    engine::Ref<MultipleImageFill> self(this);
    _empty = engine::Tween::Value(fillAmount, 0.0f, std::max(duration, 0.0f),
                                  [self](float v) {
                                      if (MultipleImageFill* bar = self.Get())
                                          bar->SetFillAmount(v);
                                  })
                 .SetEase(engine::Ease::Linear)
                 .OnComplete([self] {
                     if (MultipleImageFill* bar = self.Get())
                         bar->emptying = false;
                 });
    _empty.SetTarget(gameObject());
}

} // namespace game
