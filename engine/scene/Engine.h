#pragma once
// The frame loop. One Engine exists at a time; it owns the clock's progress, the routine scheduler and the
// scenes, and calls the platform services through hooks registered per phase. One frame, in order:
//   1. Input hooks: input is polled, focus events are raised.
//   2. Start for components enabled since the last frame, then Update for every active component that has
//      one, in creation order (each pass walks only the components whose type overrides its hook).
//   3. Routines waiting for time, frames or conditions resume, then those waiting for a physics step.
//   4. LateUpdate, then Animation hooks (animation clocks, tweens).
//   5. Routines waiting for the end of the frame, Render hooks, deferred destroys, a pending scene load.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"

namespace engine {

struct EngineSettings {
    double fixedStep = 0; // > 0: deterministic fixed-step mode (headless runs, tests)
    uint64_t seed = 1;    // seeds the gameplay random stream
    int targetFrameRate = 60;
    int workerThreads = 0;   // job system workers; 0 = one per core but the main thread's
    bool renderPhase = true; // false: the Render hooks never run (a headless simulation nobody watches)
};

enum class FramePhase { Input, Animation, Render, EndOfFrame };

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine, or null when none exists.
    static Engine* Current();

    Clock& clock() { return Time::Current(); }
    SceneManager& scenes() { return _scenes; }
    RoutineScheduler& routines() { return _routines; }
    JobSystem& jobs() { return _jobs; }
    const EngineSettings& settings() const { return _settings; }

    using HookId = uint64_t;
    /// Registers a service callback for a phase of every frame; hooks of a phase run in registration order,
    /// except those added First, which run before every hook added until then (a frame timer's start, scripted
    /// events that the window's pump must see). Adding First from inside a hook appends instead.
    enum class HookOrder { Last, First };
    HookId AddHook(FramePhase phase, std::function<void()> hook, HookOrder order = HookOrder::Last);
    void RemoveHook(HookId id);

    /// Runs one frame. realDelta is the measured frame time; ignored in fixed-step mode.
    void Step(double realDelta = 0);
    void RunFrames(int frames);
    /// Steps until condition holds or maxFrames have run; returns whether it held.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);

    /// Application notifications, forwarded to every active component.
    void SetFocus(bool hasFocus);
    void SetPaused(bool paused);
    /// Sends OnApplicationQuit, then asks the loop to end.
    void Quit();
    bool QuitRequested() const { return _quitRequested; }

    Event<bool> focusChanged;
    Event<bool> pauseChanged;
    Event<> quitting;

private:
    void RunHooks(FramePhase phase);

    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
    };
    EngineSettings _settings;
    JobSystem _jobs; // declared first so that it is destroyed last: scene teardown may still wait on jobs
    RoutineScheduler _routines;
    SceneManager _scenes;
    std::vector<Hook> _hooks;
    HookId _nextHook = 0;
    int _runningHooks = 0;
    bool _quitRequested = false;
    bool _focus = true;
};

} // namespace engine
