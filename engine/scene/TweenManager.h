#pragma once
// Runs every tween. One per engine, made on first use; it advances tweens in the engine's Animation phase
// (after LateUpdate) by the frame's scaled or unscaled delta, in creation order. Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Random.h"

namespace engine {

class Object;
class TweenCore;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The running engine's manager; goes away with the engine. Without an engine tweens only advance
    /// through Advance.
    static TweenManager& Current();

    void Add(std::shared_ptr<TweenCore> tween);
    /// One pass: every playing tween advances by its delta. Tweens made during the pass wait for the next.
    void Advance(float scaledDelta, float realDelta);
    int KillAll(bool complete = false);
    int Kill(const Object& target, bool complete = false);
    /// Tweens still playing or paused (not counting those nested in sequences).
    size_t ActiveCount() const;
    bool IsTweening(const Object& target) const;
    /// Drives shakes; separate from the gameplay stream so that effects never change a match.
    RandomStream& random() { return _random; }

private:
    void Prune();

    std::vector<std::shared_ptr<TweenCore>> _tweens;
    RandomStream _random{0x7ee5};
    bool _advancing = false;
    bool _hooked = false;
};

} // namespace engine
