#pragma once
// The engine clock. Game code reads time only through Time; the frame loop advances it once per frame.
// In fixed-step mode every frame lasts exactly the given step and "real" time advances by the same step,
// so nothing in a headless run depends on how fast the machine is.

#include <cstdint>

namespace engine {

class Clock {
public:
    /// Advances one frame. realDelta is the measured wall-clock time, ignored in fixed-step mode.
    void BeginFrame(double realDelta);
    void SetFixedStep(double step) { _fixedStep = step; }
    double FixedStep() const { return _fixedStep; }
    bool IsFixedStep() const { return _fixedStep > 0; }

    float deltaTime = 0;                  // scaled seconds of this frame
    float unscaledDeltaTime = 0;          // real seconds of this frame
    double time = 0;                      // scaled seconds since start-up
    double unscaledTime = 0;              // real seconds since start-up (frame start)
    float timeScale = 1;                  // 0 freezes scaled time
    float maximumDeltaTime = 1.0f / 3.0f; // a long stall counts as this much scaled time, not more
    int64_t frameCount = 0;
    int targetFrameRate = 60; // the window loop sleeps to hold this; -1 means unlimited

private:
    double _fixedStep = 0;
};

class Time {
public:
    /// The clock of the running engine. There is one at a time; tests make their own.
    static Clock& Current();
    static float DeltaTime() { return Current().deltaTime; }
    static float UnscaledDeltaTime() { return Current().unscaledDeltaTime; }
    static float TimeSinceStart() { return static_cast<float>(Current().time); }
    static float RealtimeSinceStartup() { return static_cast<float>(Current().unscaledTime); }
    static int64_t FrameCount() { return Current().frameCount; }
    static float TimeScale() { return Current().timeScale; }
    static void SetTimeScale(float scale) { Current().timeScale = scale < 0 ? 0 : scale; }
};

} // namespace engine
