#pragma once
// Plays a script (app/cli/ScriptFile.h) in the game's window, one step after another, as a player would:
// clicks and taps are real SDL mouse events pushed at the centre of the named widget's on-screen rectangle,
// keys and typed text are SDL key and text-input events, so the window's pump, Input and the UI's hit test all
// run as they do for a person. Names are looked up in the running scenes every frame, so a step waits for what
// it needs; every waiting step has a timeout on the engine's real-time clock, and the first step that fails or
// times out ends the run with a line that says what was expected and what was there instead.
//
// Each step writes one "[Script]" log line. The runner outlives the hosts it drives: a relaunch step ends the
// host (the caller saves and makes a new one, and attaches the runner again), and the wall clock it moves is
// the source given to every host of the run. Main thread only.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ScriptFile.h"
#include "engine/core/WallClock.h"
#include "engine/scene/Ref.h"

union SDL_Event;

namespace engine {
class Engine;
class GameObject;
class SdlWindow;
} // namespace engine

namespace app {

class ScriptRunner {
public:
    enum class State {
        Running,  // steps are left
        Relaunch, // the current step asked for a new start of the game; attach again to go on
        Passed,   // every step ran
        Failed,   // a step failed; FailureLine says why
    };

    ScriptRunner(std::vector<ScriptStep> steps, std::filesystem::path shots);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    /// The wall clock the script moves forward; give it to every host of the run (HostSettings::wallClock).
    engine::WallClock::Source Clock();

    /// Starts (or, after a relaunch, goes on) driving this engine and window, from the engine's next frame.
    /// Call after the window attached, so that events pushed here are pumped in the same frame.
    void Attach(engine::Engine& engine, engine::SdlWindow& window);
    /// The loop ended: a run still running was cut short (the window closed, the frame limit) and fails.
    void Detach();

    State GetState() const { return _state; }
    const std::string& FailureLine() const { return _failure; }
    /// 0 when every step ran, 1 otherwise.
    int ExitCode() const { return _state == State::Passed ? 0 : 1; }

private:
    struct Found {
        std::vector<engine::GameObject*> shown; // shown objects matching a target
        bool exists = false;                    // some object of the scenes has the last part of a name
    };

    void Frame();
    void StartStep();
    bool Tick(const ScriptStep& step); // true when the step is done
    /// Whether a condition has held on kSteadyFrames frames in a row, counting this one.
    bool Steady(bool holds);
    void Pass(const std::string& detail = {});
    void Fail(const std::string& why);

    Found Find(const std::vector<std::string>& targets) const;
    std::string Missing(const ScriptStep& step, const Found& found) const;
    engine::GameObject* One(const ScriptStep& step, std::string& why) const;
    bool TickPress(const ScriptStep& step);
    bool TickPlay(const ScriptStep& step);
    bool TickExpect(const ScriptStep& step);
    bool TickShot(const ScriptStep& step);
    bool TickRepeat(const ScriptStep& step);
    /// Whether a repeat's condition holds; why says what stood in its way.
    bool Holds(const ScriptStep& step, std::string& why) const;
    void Note(const std::string& detail) const; // a line for the current step, without ending it

    void PushPointer(unsigned type, float pixelX, float pixelY, bool touch);
    void PushKey(int scancode, bool down);
    void PushText(const std::string& utf8);
    void StopAutopilot();
    double Now() const; // the engine's real-time clock, seconds
    double Elapsed() const { return Now() - _stepStart; }

    std::vector<ScriptStep> _steps;
    std::filesystem::path _shots;
    size_t _next = 0; // the step running
    State _state = State::Running;
    std::string _failure;
    std::vector<int> _rounds;            // by step: the rounds a repeat has begun
    std::chrono::seconds _clockAhead{0}; // how far the script moved the wall clock

    engine::Engine* _engine = nullptr;
    engine::SdlWindow* _window = nullptr;
    uint64_t _hook = 0;
    bool _started = false;   // the current step has begun
    double _stepStart = 0;   // real-time clock when it began
    int _phase = 0;          // where a multi-frame step is
    int _steady = 0;         // frames in a row the condition of the step held
    int64_t _phaseFrame = 0; // engine frame the phase began on
    float _pressX = 0, _pressY = 0;
    engine::Ref<engine::GameObject> _autopilot; // the play step's autopilot, while it plays
    std::chrono::steady_clock::time_point _runStart;
};

} // namespace app
