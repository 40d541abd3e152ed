#pragma once
// Routines: multi-frame work written as C++20 coroutines and owned by a component.
//
//   Routine Blink(Renderer& r) {
//       for (int i = 0; i < 3; ++i) { r.SetVisible(false); co_await WaitForSeconds(0.1f); r.SetVisible(true); }
//   }
//   StartRoutine(Blink(renderer));
//
// A routine runs at once up to its first co_await, then resumes in the frame phase its wait belongs to
// (see RoutineScheduler). Pass arguments by value or Ref: a routine outlives the call that made it.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

enum class WaitKind : uint8_t {
    None,        // runnable: resumes in the next routine pass
    Seconds,     // scaled time
    RealSeconds, // unscaled time
    Frames,      // a number of frames
    EndOfFrame,  // this frame, after rendering is prepared
    PhysicsStep, // after the next physics step
    Condition,   // until a predicate holds
    Child,       // until another routine finishes
};

struct RoutineState;

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;         // time for Seconds/RealSeconds
        int64_t frame = 0;        // frame for Frames
        uint64_t physicsStep = 0; // physics step counter seen when suspending for PhysicsStep
        std::function<bool()> condition;
        std::shared_ptr<RoutineState> child;
        std::shared_ptr<RoutineState> self;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            if (_handle)
                _handle.destroy();
            _handle = o._handle;
            o._handle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (_handle)
            _handle.destroy();
    }
    Handle Release()
    {
        Handle h = _handle;
        _handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(_handle); }

    /// Awaiting a routine runs it as a child under the same owner and resumes when it has finished.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    Handle _handle;
};

/// Shared state of a scheduled routine; handles watch it.
struct RoutineState {
    Routine::Handle handle;
    std::weak_ptr<const struct Lifetime> owner;
    const void* ownerKey = nullptr; // the owning component, for StopAllRoutines
    bool finished = false;
    bool running = false; // inside resume: the frame must not be destroyed now
    uint64_t id = 0;
};

/// Refers to a started routine; stopping through it is safe after the routine has finished.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : _state(std::move(s)) {}
    bool IsRunning() const
    {
        auto s = _state.lock();
        return s && !s->finished;
    }
    void Stop();
    explicit operator bool() const { return IsRunning(); }

private:
    std::weak_ptr<RoutineState> _state;
};

// Awaitables. Each sets what its routine waits for; the scheduler resumes it in the matching phase.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
/// Resumes after n frames; WaitFrames{1} (or NextFrame()) is "wait for the next frame".
struct WaitFrames {
    int frames = 1;
    bool await_ready() const noexcept { return frames <= 0; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
inline WaitFrames NextFrame() { return WaitFrames{1}; }
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
/// Resumes once the condition holds (checked every frame).
///
/// GCC 12 destroys the temporaries of a co_await expression twice. Everything written inside `co_await ...`
/// must therefore be trivially destructible or an lvalue: name a lambda before waiting on it,
///     auto ready = [target] { return target->done; };
///     co_await WaitUntil(ready);
/// and pass routines only references, pointers, numbers or Refs held in named variables. WaitUntil enforces
/// this for its condition; the awaitable itself keeps nothing that needs destroying (the condition waits in a
/// per-thread slot between the constructor and the co_await of the same expression).
struct WaitUntil {
    template <typename F>
    explicit WaitUntil(F&& condition)
    {
        static_assert(std::is_lvalue_reference_v<F>,
                      "name the condition before co_await: GCC 12 destroys co_await temporaries twice");
        Stash(std::function<bool()>(condition));
    }
    bool await_ready() const;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    static void Stash(std::function<bool()> condition);
};
template <typename F>
WaitUntil WaitWhile(F&& condition)
{
    static_assert(std::is_lvalue_reference_v<F>,
                  "name the condition before co_await: GCC 12 destroys co_await temporaries twice");
    auto negated = [c = std::function<bool()>(condition)] { return !c(); };
    return WaitUntil(negated);
}

/// Owns every running routine and resumes each in its phase of the frame.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    static RoutineScheduler& Current();

    /// Starts routine for an owner: runs it to its first wait right away.
    RoutineHandle Start(Routine routine, std::weak_ptr<const Lifetime> owner, const void* ownerKey);
    void StopAll(const void* ownerKey);
    void StopEverything();

    enum class Phase { Update, PhysicsStep, EndOfFrame };
    /// Resumes routines whose wait is over in this phase. The physics step count comes from the world.
    void Tick(Phase phase);
    void NotifyPhysicsStep() { ++_physicsSteps; }
    uint64_t PhysicsSteps() const { return _physicsSteps; }
    size_t Count() const;

private:
    friend class Routine;
    std::shared_ptr<RoutineState> Adopt(Routine::Handle h, std::weak_ptr<const Lifetime> owner, const void* key);
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Prune();

    struct Impl;
    std::unique_ptr<Impl> _impl;
    uint64_t _physicsSteps = 0;
};

} // namespace engine
