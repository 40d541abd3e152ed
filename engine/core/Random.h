#pragma once
// The gameplay random stream. Seeded once per run so that a headless match replays exactly.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    /// Uniform integer in [min, max); returns min when the range is empty.
    int Range(int min, int max);
    /// Uniform float in [min, max], both ends included.
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }
    /// Uniform point inside the unit circle.
    Vec2 InsideUnitCircle();

private:
    uint64_t _s[4];
};

/// The one stream gameplay code draws from; the application seeds it at start-up.
class Random {
public:
    static RandomStream& Stream();
    static void InitState(uint64_t seed) { Stream().Seed(seed); }
    static int Range(int min, int max) { return Stream().Range(min, max); }
    static float Range(float min, float max) { return Stream().Range(min, max); }
    static float Value() { return Stream().Value(); }
    static Vec2 InsideUnitCircle() { return Stream().InsideUnitCircle(); }
};

} // namespace engine
