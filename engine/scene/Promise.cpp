#include "engine/scene/Promise.h"

#include <cmath>

namespace engine {
namespace {

RoutineHandle StartUnowned(Routine routine)
{
    // No owner: the wait lives until it is done, whoever made it.
    return RoutineScheduler::Current().Start(std::move(routine), {}, nullptr);
}

Routine ResolveAfterSeconds(Promise result, float seconds, bool realTime)
{
    if (realTime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    result.Resolve();
}

Routine ResolveWhen(Promise result, std::function<bool()> condition)
{
    // A named awaitable: GCC 12 destroys a temporary WaitUntil in a co_await twice.
    engine::WaitUntil wait{condition};
    co_await wait;
    result.Resolve();
}

Routine ResolveAfterFrames(Promise result, int frames)
{
    co_await engine::WaitFrames{frames};
    result.Resolve();
}

void RunThenResolve(Promise result, const std::function<Routine()>& factory)
{
    RoutineHandle work = factory ? StartUnowned(factory()) : RoutineHandle();
    // Watched by a routine scheduled after the work, so it sees the work end in the same pass; awaiting the
    // work as a child would only notice one frame later.
    StartUnowned(ResolveWhen(result, [work] { return !work.IsRunning(); }));
}

} // namespace

Promise::Promise() : _state(std::make_shared<State>()) {}

Promise Promise::Resolved()
{
    Promise p;
    p.Resolve();
    return p;
}

void Promise::Resolve()
{
    if (_state->resolved)
        return;
    _state->resolved = true;
    // Moved out first: callbacks may add callbacks (which then run at once) and the list must not hold
    // the closures, which often capture this promise, any longer than needed.
    auto callbacks = std::move(_state->callbacks);
    _state->callbacks.clear();
    for (auto& fn : callbacks)
        fn();
}

void Promise::OnResolved(std::function<void()> fn) const
{
    if (_state->resolved)
        fn();
    else
        _state->callbacks.push_back(std::move(fn));
}

Promise Promise::Delay(float seconds, bool realTime) const
{
    if (!(seconds > 0))
        return *this;
    Promise result;
    OnResolved([result, seconds, realTime] { StartUnowned(ResolveAfterSeconds(result, seconds, realTime)); });
    return result;
}

Promise Promise::ThenRoutine(std::function<Routine()> factory) const
{
    Promise result;
    OnResolved([result, factory = std::move(factory)] { RunThenResolve(result, factory); });
    return result;
}

Promise Promise::WaitUntil(std::function<bool()> condition)
{
    Promise result;
    if (!condition || condition()) {
        result.Resolve();
        return result;
    }
    StartUnowned(ResolveWhen(result, std::move(condition)));
    return result;
}

Promise Promise::WaitFrames(int frames)
{
    Promise result;
    StartUnowned(ResolveAfterFrames(result, std::max(frames, 1)));
    return result;
}

void PromiseWait::await_suspend(Routine::Handle h) const
{
    h.promise().wait = WaitKind::Condition;
    h.promise().condition = [p = _promise] { return p.IsResolved(); };
}

} // namespace engine
