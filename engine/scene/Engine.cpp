/*
 * Runs the frame: Step advances the clock, then takes scenes, routines and hooks through their
 * phases in a fixed order. The constructor makes this engine and its job system the current ones
 * and starts a new clock and random sequence. Hooks share one list, which RunHooks filters by
 * phase, and which may change while it is being walked.
 */
#include "engine/scene/Engine.h"

#include <algorithm>

#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineSettings settings) : _settings(settings), _jobs(settings.workerThreads)
{
    g_engine = this;
    JobSystem::SetCurrent(&_jobs);
    Clock& clock = Time::Current();
    // A fresh clock drops the time of any earlier engine, so the settings below must follow it.
    clock = Clock();
    clock.SetFixedStep(settings.fixedStep);
    clock.targetFrameRate = settings.targetFrameRate;
    Random::InitState(settings.seed);
}

Engine::~Engine()
{
    // Scenes go first, while the routines and jobs still exist and Current() still returns this
    // engine.
    _scenes.UnloadAll();
    _routines.StopEverything();
    _jobs.WaitAll();
    if (g_engine == this)
        g_engine = nullptr;
}

Engine* Engine::Current() { return g_engine; }

Engine::HookId Engine::AddHook(FramePhase phase, std::function<void()> hook, HookOrder order)
{
    // RunHooks walks the list by index: putting one in front while it runs would run a hook twice.
    if (order == HookOrder::First && _runningHooks == 0)
        _hooks.insert(_hooks.begin(), {++_nextHook, phase, std::move(hook)});
    else
        _hooks.push_back({++_nextHook, phase, std::move(hook)});
    return _nextHook;
}

// Only empties the function, so indexes stay valid if a hook calls this during RunHooks, which
// erases the entry afterwards.
void Engine::RemoveHook(HookId id)
{
    for (auto& h : _hooks)
        if (h.id == id)
            h.fn = nullptr;
}

void Engine::RunHooks(FramePhase phase)
{
    // Fixed before the loop: with 3 hooks, one added during the pass lands at index 3 and waits
    // for a later pass.
    const size_t count = _hooks.size();
    ++_runningHooks;
    for (size_t i = 0; i < count; ++i)
        if (_hooks[i].phase == phase && _hooks[i].fn) {
            // The copy also keeps the function alive if the hook removes itself while running.
            auto fn = _hooks[i].fn; // a hook may add hooks
            fn();
        }
    --_runningHooks;
    std::erase_if(_hooks, [](const Hook& h) { return !h.fn; });
}

void Engine::Step(double realDelta)
{
    Time::Current().BeginFrame(realDelta);
    RunHooks(FramePhase::Input);

    _scenes.ForEachScene([](Scene& s) { s.RunStarts(); });
    _scenes.ForEachScene([](Scene& s) { s.RunUpdates(); });

    _routines.Tick(RoutineScheduler::Phase::Update);
    _routines.Tick(RoutineScheduler::Phase::PhysicsStep);

    _scenes.ForEachScene([](Scene& s) { s.RunLateUpdates(); });
    RunHooks(FramePhase::Animation);

    _routines.Tick(RoutineScheduler::Phase::EndOfFrame);
    if (_settings.renderPhase)
        RunHooks(FramePhase::Render);
    // Comes after Render, so the hooks there run before this frame's destroyed objects are
    // flushed.
    _scenes.ForEachScene([](Scene& s) { s.FlushDestroys(); });
    RunHooks(FramePhase::EndOfFrame);
    Preferences::SaveIfAsked(); // one durable write for all the frame's asks
    _scenes.ProcessPendingLoad();
}

void Engine::RunFrames(int frames)
{
    for (int i = 0; i < frames && !_quitRequested; ++i)
        Step();
}

// Tests before each step and once after the last, so 3 frames allow 4 tests, and 0 frames still
// test once. Unlike RunFrames, it does not stop for a quit request.
bool Engine::RunUntil(const std::function<bool()>& condition, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (condition())
            return true;
        Step();
    }
    return condition();
}

void Engine::SetFocus(bool hasFocus)
{
    if (_focus == hasFocus)
        return;
    _focus = hasFocus;
    _scenes.ForEachScene(
        [&](Scene& s) { s.ForEachActiveComponent([&](Component& c) { c.OnApplicationFocus(hasFocus); }); });
    focusChanged.Invoke(hasFocus);
}

// Keeps no state, unlike SetFocus, so repeating a value notifies everyone again.
void Engine::SetPaused(bool paused)
{
    _scenes.ForEachScene(
        [&](Scene& s) { s.ForEachActiveComponent([&](Component& c) { c.OnApplicationPause(paused); }); });
    pauseChanged.Invoke(paused);
}

void Engine::Quit()
{
    if (_quitRequested)
        return;
    _scenes.ForEachScene([](Scene& s) { s.ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); }); });
    quitting.Invoke();
    // A step in progress still finishes; RunFrames reads the flag before starting another.
    _quitRequested = true;
}

} // namespace engine
