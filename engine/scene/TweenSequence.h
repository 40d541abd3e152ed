#pragma once
// A timeline of tweens, intervals and callbacks that plays as one tween. Build it before the next frame:
// once it has started it cannot be changed. A tween added to a sequence belongs to it (its own delay and
// loops still apply; infinite loops play once).

#include <functional>

#include "engine/scene/Tween.h"

namespace engine {

class TweenSequence : public Tween {
public:
    TweenSequence() = default;
    /// A new empty sequence; it plays (and finishes, when empty) from the next Animation pass. Eases Linear.
    static TweenSequence Create();

    /// At the end of the sequence.
    TweenSequence& Append(const Tween& tween);
    /// At the start time of the item added last.
    TweenSequence& Join(const Tween& tween);
    /// At a time from the start; may make the sequence longer.
    TweenSequence& Insert(float at, const Tween& tween);
    TweenSequence& AppendInterval(float seconds);
    /// Moves everything later by seconds.
    TweenSequence& PrependInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float at, std::function<void()> callback);

private:
    bool CanAdd(const Tween* tween) const;
    void AddItem(double at, std::shared_ptr<TweenCore> tween, std::function<void()> callback);
};

} // namespace engine
