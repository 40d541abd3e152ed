/*
 * Advances a looping time by the scaled frame time and flags the ticks that pass its end.
 */
#include "engine/render/AnimationClock.h"

#include <cmath>

namespace engine {

void AnimationClock::Tick(float deltaTime)
{
    const float length = animation.length;
    float t = time + deltaTime * speed * animation.playbackSpeed;
    if (length > 0 && t > length) {
        finishedLastFrame = true;
        // With length 2, t = 2.5 becomes 0.5; t = 7 becomes 5, and fmod then gives 1.
        t -= length;
        if (t > length) // a long stall: stay inside the cycle
            t = std::fmod(t, length);
    } else {
        finishedLastFrame = false;
    }
    if (t < 0)
        t = 0;
    time = t;
}

} // namespace engine
