#pragma once
// A single-completion promise, used by screens to chain their steps:
//
//   view.Play().Delay(0.2f).Then([] { counter.Start(); return counter.Finished(); }).Then([] { button.Show(); });
//
// Resolve() runs the waiting callbacks once, in the order they were added; resolving again does nothing.
// Then() on a resolved promise runs its callback at once. A Promise is a handle: copies share one state.
// The waiting helpers run as routines on the engine's scheduler and belong to no component, so their
// callbacks should hold Refs, not raw pointers. Main thread only.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class PromiseWait;

class Promise {
public:
    /// A new pending promise.
    Promise();
    static Promise Resolved();

    void Resolve();
    bool IsResolved() const { return _state->resolved; }
    bool operator==(const Promise& other) const { return _state == other._state; }

    /// Runs fn when this promise resolves. fn may return void (the returned promise resolves after it ran)
    /// or a Promise (the returned promise resolves with that one).
    template <typename F>
    Promise Then(F&& fn) const
    {
        using R = std::invoke_result_t<F&>;
        Promise next;
        if constexpr (std::is_same_v<R, Promise>) {
            OnResolved([next, fn = std::forward<F>(fn)]() mutable {
                Promise inner = fn();
                inner.OnResolved([next]() mutable { next.Resolve(); });
            });
        } else {
            OnResolved([next, fn = std::forward<F>(fn)]() mutable {
                fn();
                next.Resolve();
            });
        }
        return next;
    }

    /// Resolves seconds (scaled, or real when realTime) after this one; seconds <= 0 returns this promise.
    Promise Delay(float seconds, bool realTime = false) const;
    /// Runs the routine made by factory once this resolves; the result resolves when the routine has finished.
    Promise ThenRoutine(std::function<Routine()> factory) const;

    /// Resolves the first time condition holds, checked now and then once per frame in the routine pass.
    static Promise WaitUntil(std::function<bool()> condition);
    /// Resolves after frames frames (at least one).
    static Promise WaitFrames(int frames = 1);

    /// co_await promise inside a Routine: resumes once it has resolved.
    PromiseWait operator co_await() const;

private:
    struct State {
        bool resolved = false;
        std::vector<std::function<void()>> callbacks;
    };
    void OnResolved(std::function<void()> fn) const;

    std::shared_ptr<State> _state;
};

/// A routine wait that completes with a promise; what co_await promise uses.
class PromiseWait {
public:
    explicit PromiseWait(Promise promise) : _promise(std::move(promise)) {}
    bool await_ready() const { return _promise.IsResolved(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
    /// For code that polls instead of awaiting.
    bool keepWaiting() const { return !_promise.IsResolved(); }

private:
    Promise _promise;
};

inline PromiseWait Promise::operator co_await() const { return PromiseWait(*this); }

} // namespace engine
