#pragma once
// The state behind a Tween handle. Owned by the TweenManager while it plays on its own, or by the sequence it
// was added to; handles share it and read it as inactive once it has been killed. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Ease.h"

namespace engine {

struct Lifetime;

enum class LoopType {
    Restart,     // every loop plays from the start
    Yoyo,        // every other loop plays backwards
    Incremental, // every loop continues from where the last one ended
};

class TweenCore {
public:
    /// Captures the start values the first time the tween leaves its delay.
    std::function<void()> startup;
    /// Shows the tween at an eased progress; cycle counts the loops already played (for Incremental).
    std::function<void(float eased, int cycle)> apply;

    float duration = 0; // seconds of one loop
    float delay = 0;    // seconds before the first loop
    int loops = 1;      // -1: forever (played once inside a sequence)
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    EaseFunction customEase;
    bool relative = false; // the end value is an offset from the start value
    bool realTime = false; // advances with unscaled time
    bool paused = false;

    bool hasTarget = false;
    std::weak_ptr<const Lifetime> target;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    bool started = false;   // left its delay at least once
    bool completed = false; // sits at its end
    bool killed = false;
    TweenCore* parent = nullptr; // the sequence that drives it, when nested
    double position = 0;         // seconds since the tween was started, delay included; < 0 before it

    bool isSequence = false;
    struct Item {
        double at;
        std::shared_ptr<TweenCore> tween; // or, when null, a callback
        std::function<void()> callback;
    };
    std::vector<Item> items;  // ordered by start time
    double lastItemStart = 0; // where Join inserts
    double sequenceTime = -1; // where the children were last shown

    bool TargetAlive() const;
    bool Infinite() const { return loops < 0 && !parent; }
    /// Delay plus every loop; a tween that loops forever counts one loop.
    double Span() const;

    /// Shows the tween at total seconds since its start (delay included), running the callbacks passed on the
    /// way. finish jumps to the end even when the tween loops forever.
    void GoTo(double total, bool finish = false);
    /// Kills without further callbacks except OnKill, completing first when asked.
    void Kill(bool complete);
    /// Drops every closure, so handles captured by callbacks cannot keep the tween alive.
    void Release();

private:
    void Render(double cycleTime, int cycle);
    void ShowChildren(double time);
    void RewindChildren();
    int CycleAt(double t) const;
    static void Call(const std::function<void()>& fn);
};

} // namespace engine
