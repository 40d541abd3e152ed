#pragma once
// The date and time of the world outside the game: what offline earnings, daily counters and reward timers
// measure, as opposed to the frame clock (Time), which only runs while the game does. Everything that reads
// the calendar reads it here, so a run can be given another source (a scripted window run moving the world
// hours ahead, a test pinning a date) without touching the machine's clock. Main thread only.

#include <chrono>
#include <functional>

namespace engine {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    /// Now, from the installed source; the system clock when none is installed.
    static TimePoint Now();
    /// Replaces the source; an empty one restores the system clock. The host installs its settings' source
    /// when it is created and removes it when it goes.
    static void SetSource(Source source);
};

} // namespace engine
