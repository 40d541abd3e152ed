/*
 * Builds a timeline as a list of items, sorted by start time, on a single core flagged as a
 * sequence. Edits first pass CanAdd; tweens and callbacks then go through AddItem, which places
 * the item, claims the child and stretches the duration. Appends go at duration, joins at
 * lastItemStart. A refused edit changes nothing and still returns the sequence, so call chains
 * carry on.
 */
#include "engine/scene/TweenSequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

TweenSequence TweenSequence::Create()
{
    TweenSequence sequence;
    sequence._core = Tween::Create(0);
    sequence._core->isSequence = true;
    sequence._core->ease = Ease::Linear;
    return sequence;
}

bool TweenSequence::CanAdd(const Tween* tween) const
{
    if (!_core || _core->killed)
        return false;
    if (_core->started) {
        Log::Warning("[TweenSequence] a sequence cannot change once it has started; the item was ignored");
        return false;
    }
    if (!tween)
        return true;
    const auto& child = tween->core();
    // The parent test keeps a tween in one sequence at most, and the last test refuses the
    // sequence as its own child.
    if (!child || child->killed || child->parent || child->started || child == _core) {
        Log::Warning("[TweenSequence] only a new, unstarted tween can be added to a sequence; it was ignored");
        return false;
    }
    return true;
}

void TweenSequence::AddItem(double at, std::shared_ptr<TweenCore> tween, std::function<void()> callback)
{
    auto& items = _core->items;
    // Stable by start time: items at the same time run in the order they were added.
    auto pos = std::upper_bound(items.begin(), items.end(), at,
                                [](double t, const TweenCore::Item& item) { return t < item.at; });
    double end = at;
    if (tween) {
        // From here the manager skips the child. The parent is set before Span is asked, since
        // Infinite turns false for a nested tween.
        tween->parent = _core.get();
        tween->position = -1;
        end += tween->Span();
    }
    items.insert(pos, TweenCore::Item{at, std::move(tween), std::move(callback)});
    _core->lastItemStart = at;
    // Only ever grows: at length 2, an item from 0.5 to 1.5 leaves it at 2, while one from 1.5 to
    // 2.5 makes it 2.5.
    _core->duration = static_cast<float>(std::max(static_cast<double>(_core->duration), end));
}

TweenSequence& TweenSequence::Append(const Tween& tween)
{
    if (CanAdd(&tween))
        AddItem(_core->duration, tween.core(), nullptr);
    return *this;
}

TweenSequence& TweenSequence::Join(const Tween& tween)
{
    if (CanAdd(&tween))
        AddItem(_core->lastItemStart, tween.core(), nullptr);
    return *this;
}

TweenSequence& TweenSequence::Insert(float at, const Tween& tween)
{
    if (CanAdd(&tween))
        AddItem(std::max(at, 0.0f), tween.core(), nullptr);
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds)
{
    // Zero, negative, infinite and NaN lengths are ignored.
    if (CanAdd(nullptr) && std::isfinite(seconds) && seconds > 0) {
        // Join now starts with the gap and Append after it: at length 2, an interval of 1 puts a
        // Join at 2 and an Append at 3.
        _core->lastItemStart = _core->duration;
        _core->duration += seconds;
    }
    return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds)
{
    if (CanAdd(nullptr) && std::isfinite(seconds) && seconds > 0) {
        // Shifting every item by the same amount keeps the list sorted.
        for (auto& item : _core->items)
            item.at += seconds;
        _core->lastItemStart += seconds;
        _core->duration += seconds;
    }
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback)
{
    if (CanAdd(nullptr) && callback)
        AddItem(_core->duration, nullptr, std::move(callback));
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> callback)
{
    if (CanAdd(nullptr) && callback)
        AddItem(std::max(at, 0.0f), nullptr, std::move(callback));
    return *this;
}

} // namespace engine
