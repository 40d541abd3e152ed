/*
 * Turns each frame's duration into the scaled and unscaled times that game code reads.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(double realDelta)
{
    double real = IsFixedStep() ? _fixedStep : std::max(0.0, realDelta);
    unscaledDeltaTime = static_cast<float>(real);
    unscaledTime += real;
    // Capped before scaling: a 2 s stall at timeScale 0.5 adds about 0.167 s.
    double scaled = std::min(real, static_cast<double>(maximumDeltaTime)) * timeScale;
    deltaTime = static_cast<float>(scaled);
    time += scaled;
    ++frameCount;
}

Clock& Time::Current()
{
    static Clock clock;
    return clock;
}

} // namespace engine
