/*
 * Shows a tween or sequence at a requested time. GoTo splits that time into a loop and a time
 * within it, Render eases this into a progress value, and the result goes to apply or, for a
 * sequence, to ShowChildren, which calls GoTo on the nested tweens. Callbacks may kill the tween
 * midway, so killed is tested again between steps.
 */
#include "engine/scene/TweenCore.h"

#include <cmath>

#include "engine/scene/Ref.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-6; // fixed steps of 1/30 s do not add up exactly
}

bool TweenCore::TargetAlive() const
{
    if (!hasTarget)
        return true;
    auto life = target.lock();
    return life && life->alive;
}

// A tween that loops forever counts as one loop, so completing it ends on its first loop.
double TweenCore::Span() const { return delay + static_cast<double>(duration) * (loops < 1 ? 1 : loops); }

void TweenCore::Call(const std::function<void()>& fn)
{
    if (fn) {
        auto copy = fn; // the callback may kill the tween and release its closures
        copy();
    }
}

// With a duration of 0.5, t = 1.2 is cycle 2, or 1 when there are only two loops.
int TweenCore::CycleAt(double t) const
{
    if (duration <= 0)
        return 0;
    int cycle = static_cast<int>(std::floor((t + kTimeEpsilon) / duration));
    if (!Infinite())
        cycle = std::min(cycle, (loops < 1 ? 1 : loops) - 1);
    return std::max(cycle, 0);
}

// total includes the delay: with a delay of 1, a duration of 0.5 and 3 loops, 2.2 is cycle 2 at
// 0.2 s.
void TweenCore::GoTo(double total, bool finish)
{
    if (killed || !TargetAlive())
        return;
    const double previous = position;
    position = total;
    if (total < delay && !finish) {
        if (started && previous >= delay)
            Render(0, 0); // rewound into the delay: show the start state
        completed = false;
        return;
    }
    if (!started) {
        // Rewinding does not reset this, so a replayed tween keeps its first start values.
        started = true;
        if (startup)
            startup();
        Call(onStart);
        if (killed)
            return;
    }
    const int loopCount = Infinite() ? 1 : (loops < 1 ? 1 : loops);
    const double t = total - delay;
    const bool finished = finish || (!Infinite() && t + kTimeEpsilon >= static_cast<double>(duration) * loopCount);
    int cycle = finished ? loopCount - 1 : CycleAt(t);
    double cycleTime = finished ? duration : t - static_cast<double>(cycle) * duration;
    // The epsilon in CycleAt can enter a loop slightly early, leaving a tiny negative time.
    cycleTime = std::clamp(cycleTime, 0.0, static_cast<double>(duration));

    if (previous >= delay && duration > 0) {
        const int previousCycle = CycleAt(previous - delay);
        if (cycle > previousCycle) {
            // Finish the loop we left so that its callbacks run, then start the new one from its beginning.
            Render(duration, previousCycle);
            Call(onStepComplete);
            if (killed)
                return;
            // A yoyo loop plays back from the end, so its children stay where they are.
            if (isSequence && loopType != LoopType::Yoyo)
                RewindChildren();
        }
    }
    Render(cycleTime, cycle);
    if (killed)
        return;
    Call(onUpdate);
    // Prevents a second OnComplete at the end; moving back before the end arms it again.
    if (finished && !completed) {
        completed = true;
        Call(onComplete);
    } else if (!finished) {
        completed = false;
    }
}

void TweenCore::Render(double cycleTime, int cycle)
{
    double u = duration > 0 ? cycleTime / duration : 1.0;
    // Mirrored before easing, so odd loops retrace the same curve: 0.2 becomes 0.8.
    if (loopType == LoopType::Yoyo && cycle % 2 == 1)
        u = 1.0 - u;
    const float p = static_cast<float>(u);
    const float eased = customEase ? customEase(p) : EvaluateEase(ease, p);
    if (isSequence) {
        ShowChildren(static_cast<double>(eased) * duration);
    } else if (apply) {
        apply(eased, loopType == LoopType::Incremental ? cycle : 0);
    }
}

void TweenCore::ShowChildren(double time)
{
    const double previous = sequenceTime;
    sequenceTime = time;
    const bool forward = time >= previous;
    // Later items are shown after earlier ones going forward, and before them going back, so that when two
    // items drive the same value the one that is "current" at this time wins.
    auto visit = [&](Item& item) {
        if (item.tween) {
            // Clamped to the child's span; -1 means not yet begun, while 0 starts a child without
            // delay. For a child at 1 with span 0.5, times 0.4, 1.2 and 3 give -1, 0.2 and 0.5.
            double local = time - item.at;
            const double span = item.tween->Span();
            if (local > span)
                local = span;
            if (local < -kTimeEpsilon)
                local = -1;
            else if (local < 0)
                local = 0;
            if (local != item.tween->position)
                item.tween->GoTo(local);
        } else if (forward && previous < item.at && item.at <= time + kTimeEpsilon) {
            // Excluding the previous time keeps a callback from firing twice in one forward pass.
            Call(item.callback);
        }
    };
    // Copies: a callback may kill this sequence and release the items.
    auto snapshot = items;
    if (forward) {
        for (auto& item : snapshot) {
            visit(item);
            if (killed)
                return;
        }
    } else {
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            visit(*it);
            if (killed)
                return;
        }
    }
}

void TweenCore::RewindChildren()
{
    // Backwards, so the earliest item restores a shared value last.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->tween && it->tween->position >= 0)
            it->tween->GoTo(-1);
    // Below 0, so callbacks placed at 0 fire again.
    sequenceTime = -1;
}

void TweenCore::Kill(bool complete)
{
    if (killed)
        return;
    if (complete && !completed)
        GoTo(Span(), true);
    // Completing may have run a callback that killed the tween already.
    if (killed)
        return;
    killed = true;
    // Taken out first, because Release clears it.
    auto kill = std::move(onKill);
    Release();
    Call(kill);
}

// Drops closures and children without running any OnKill.
void TweenCore::Release()
{
    killed = true;
    startup = nullptr;
    apply = nullptr;
    customEase = nullptr;
    onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
    auto children = std::move(items);
    items.clear();
    for (auto& item : children)
        if (item.tween)
            item.tween->Release();
}

} // namespace engine
