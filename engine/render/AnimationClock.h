#pragma once
// A playback clock that many animation players read, so that a crowd of bodies costs one clock tick per
// animation instead of one per body. Whoever creates the clock ticks it once a frame (late pass).

#include "engine/render/Mesh.h"

namespace engine {

class AnimationClock {
public:
    AnimationClock() = default;
    AnimationClock(const MeshAnimation& anim, float playbackSpeed = 1, float startTime = 0)
        : time(startTime), speed(playbackSpeed), animation(anim)
    {
    }

    float time = 0;                 // seconds into the cycle, 0 <= time <= animation.length
    float speed = 1;                // playback factor of this clock
    bool finishedLastFrame = false; // the last Tick wrapped around the end of the cycle
    MeshAnimation animation;        // the cycle this clock runs (copied: meshes may be rebuilt)

    /// Advances by deltaTime * speed * the animation's own speed, wrapping past the cycle's length.
    void Tick(float deltaTime);
    /// The mesh frame to draw now.
    int Frame() const { return animation.FrameAt(time); }
};

} // namespace engine
