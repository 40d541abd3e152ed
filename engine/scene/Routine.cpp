/*
 * Runs coroutines as routines: each gets a shared state in one list, runs at once up to its first
 * wait, and is resumed by Tick when that wait is over. An awaitable's await_suspend only records
 * in the coroutine's promise what it waits for; Tick reads that record and decides. Stopping sets
 * a finished flag and nothing more, and Prune destroys the coroutine frames later, when none of
 * them is executing. A child awaited by a routine is a list entry of its own that shares its
 * parent's owner.
 */
#include "engine/scene/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Ref.h"

namespace engine {
namespace {

RoutineScheduler* g_current = nullptr;
// Lets a 0.1 s wait end after three steps of 1/30 s even if their sum lands just below 0.1;
// without it the wait could take a fourth step.
constexpr double kTimeEpsilon = 1e-6; // fixed steps of 1/30 s do not add up exactly

} // namespace

struct RoutineScheduler::Impl {
    // In order of adoption, so a parent always stands before the child it awaits; Tick and Prune
    // both depend on this order.
    std::vector<std::shared_ptr<RoutineState>> routines;
    uint64_t nextId = 0;
};

// Swallows the exception after logging it, so the coroutine counts as finished and a parent
// awaiting it carries on as after a normal end.
void Routine::promise_type::unhandled_exception()
{
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("[Routine] a routine threw and was stopped: ") + e.what());
    } catch (...) {
        Log::Error("[Routine] a routine threw and was stopped");
    }
}

// Runs the child at once, inside the parent's own resume. If the child has to wait, the parent is
// visited before it in each pass: a child that ends in the Update pass of frame 10 lets its parent
// continue in frame 11.
bool Routine::await_suspend(std::coroutine_handle<promise_type> parent)
{
    RoutineScheduler& scheduler = RoutineScheduler::Current();
    const auto& parentState = parent.promise().self;
    auto child = scheduler.Adopt(Release(), parentState ? parentState->owner : std::weak_ptr<const Lifetime>(),
                                 parentState ? parentState->ownerKey : nullptr);
    scheduler.Resume(child);
    if (child->finished)
        return false; // finished without waiting: carry on in the same frame
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = child;
    return true;
}

void RoutineHandle::Stop()
{
    // Only marks the state, so a routine may stop itself while it runs; its frame goes at a later
    // Prune.
    if (auto s = _state.lock())
        s->finished = true;
    _state.reset();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept
{
    h.promise().wait = WaitKind::Seconds;
    h.promise().until = Time::Current().time + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept
{
    h.promise().wait = WaitKind::RealSeconds;
    h.promise().until = Time::Current().unscaledTime + seconds;
}

void WaitFrames::await_suspend(Routine::Handle h) const noexcept
{
    h.promise().wait = WaitKind::Frames;
    h.promise().frame = Time::Current().frameCount + frames;
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const noexcept
{
    h.promise().wait = WaitKind::PhysicsStep;
    // Tick wants a count above this one, so a wait begun during a physics pass needs a further
    // step to end.
    h.promise().physicsStep = RoutineScheduler::Current().PhysicsSteps();
}

namespace {
// Carries one condition per thread from Stash to the co_await that follows; it must be consumed
// before the next Stash, which would replace it.
thread_local std::function<bool()> t_pendingCondition;
}

void WaitUntil::Stash(std::function<bool()> condition) { t_pendingCondition = std::move(condition); }

bool WaitUntil::await_ready() const
{
    // A null condition counts as held, and one that already holds never suspends the routine.
    if (!t_pendingCondition || t_pendingCondition()) {
        t_pendingCondition = nullptr;
        return true;
    }
    return false;
}

void WaitUntil::await_suspend(Routine::Handle h) const
{
    h.promise().wait = WaitKind::Condition;
    h.promise().condition = std::move(t_pendingCondition);
    t_pendingCondition = nullptr;
}

RoutineScheduler::RoutineScheduler() : _impl(std::make_unique<Impl>()) { g_current = this; }

RoutineScheduler::~RoutineScheduler()
{
    StopEverything();
    // Destroys the frames while this scheduler is still the current one, since destructors of
    // their locals may call Current().
    Prune();
    if (g_current == this)
        g_current = nullptr;
}

RoutineScheduler& RoutineScheduler::Current()
{
    if (!g_current) {
        // Routines started outside an engine (tools, some tests) still need somewhere to live.
        static RoutineScheduler fallback;
        // The constructor sets this only on the first call; later, after an engine's scheduler has
        // cleared the pointer, the existing fallback must be put back by hand.
        g_current = &fallback;
    }
    return *g_current;
}

std::shared_ptr<RoutineState> RoutineScheduler::Adopt(Routine::Handle h, std::weak_ptr<const Lifetime> owner,
                                                      const void* key)
{
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = std::move(owner);
    state->ownerKey = key;
    state->id = ++_impl->nextId;
    // The frame now owns its state and the state refers to the frame, so neither goes away until
    // Prune resets self.
    h.promise().self = state;
    _impl->routines.push_back(state);
    return state;
}

RoutineHandle RoutineScheduler::Start(Routine routine, std::weak_ptr<const Lifetime> owner, const void* ownerKey)
{
    if (!THRONG_CHECK(routine.Valid())) // a routine already started or moved from: nothing runs
        return {};
    auto state = Adopt(routine.Release(), std::move(owner), ownerKey);
    Resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state)
{
    if (state->finished || !state->handle || state->running)
        return;
    auto& promise = state->handle.promise();
    // Clears the old wait first, because the next co_await writes its own during resume() and
    // clearing afterwards would erase it.
    promise.wait = WaitKind::None;
    promise.condition = nullptr;
    promise.child.reset();
    // While set, Tick and Resume skip this routine and Prune leaves its frame alone, even if it
    // was stopped from within.
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (state->handle.done())
        state->finished = true;
}

void RoutineScheduler::StopAll(const void* ownerKey)
{
    // Children carry their parent's key and stop too; a null key matches every routine without an
    // owner.
    for (auto& s : _impl->routines)
        if (s->ownerKey == ownerKey)
            s->finished = true;
}

void RoutineScheduler::StopEverything()
{
    for (auto& s : _impl->routines)
        s->finished = true;
}

size_t RoutineScheduler::Count() const
{
    return static_cast<size_t>(
        std::count_if(_impl->routines.begin(), _impl->routines.end(), [](const auto& s) { return !s->finished; }));
}

void RoutineScheduler::Tick(Phase phase)
{
    const Clock& clock = Time::Current();
    // Routines started during this pass wait for the next one; index-based because the list may grow.
    const size_t count = _impl->routines.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, not a reference: a resumed routine may start others and make the list
        // reallocate.
        std::shared_ptr<RoutineState> s = _impl->routines[i];
        if (s->finished || s->running)
            continue;
        // An unowned routine fails this test as well, its owner being empty; the null key is what
        // keeps it running.
        if (auto owner = s->owner.lock(); !owner || !owner->alive) {
            if (s->ownerKey) { // a routine with an owner dies with it
                s->finished = true;
                continue;
            }
        }
        const auto& p = s->handle.promise();
        bool ready = false;
        switch (phase) {
        case Phase::Update:
            switch (p.wait) {
            case WaitKind::None:
                // Suspended without recording a wait: due at the next Update pass.
                ready = true;
                break;
            case WaitKind::Seconds:
                ready = clock.time + kTimeEpsilon >= p.until;
                break;
            case WaitKind::RealSeconds:
                ready = clock.unscaledTime + kTimeEpsilon >= p.until;
                break;
            case WaitKind::Frames:
                ready = clock.frameCount >= p.frame;
                break;
            case WaitKind::Condition:
                ready = !p.condition || p.condition();
                break;
            case WaitKind::Child:
                ready = !p.child || p.child->finished;
                break;
            default:
                break;
            }
            break;
        case Phase::PhysicsStep:
            ready = p.wait == WaitKind::PhysicsStep && _physicsSteps > p.physicsStep;
            break;
        case Phase::EndOfFrame:
            ready = p.wait == WaitKind::EndOfFrame;
            break;
        }
        if (ready)
            Resume(s);
    }
    Prune();
}

void RoutineScheduler::Prune()
{
    auto& list = _impl->routines;
    // A child stands after its parent, so one marked finished here is destroyed later in this same
    // loop, and its own child after it.
    for (auto& s : list)
        if (s->finished && !s->running && s->handle) {
            if (auto& child = s->handle.promise().child)
                child->finished = true;       // a stopped parent takes its child with it
            s->handle.promise().self.reset(); // break the state <-> frame cycle
            s->handle.destroy();
            s->handle = {};
        }
    std::erase_if(list, [](const auto& s) { return s->finished && !s->running && !s->handle; });
}

} // namespace engine
