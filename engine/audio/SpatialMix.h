#pragma once
// How loud and how far left or right a 3D sound is heard.

#include "engine/core/Math.h"

namespace engine {

struct SpatialMix {
    float gain = 1; // 0..1
    float pan = 0;  // -1 full left .. 1 full right

    /// Linear fall-off from minDistance (full) to maxDistance (silent); pan is the side the sound is on,
    /// measured along the listener's right, so a sound straight ahead or behind is centred.
    static SpatialMix At(Vec3 source, Vec3 listener, Vec3 listenerRight, float minDistance, float maxDistance)
    {
        Vec3 offset = source - listener;
        float distance = offset.Magnitude();
        SpatialMix mix;
        mix.gain = 1.0f - math::InverseLerp(minDistance, maxDistance, distance);
        Vec3 right = listenerRight.Normalized();
        mix.pan = distance > 1e-4f ? math::Clamp(Vec3::Dot(offset / distance, right), -1.0f, 1.0f) : 0.0f;
        return mix;
    }
};

} // namespace engine
