#pragma once
// A curve authored as keyframes with in and out tangents, evaluated between keys by cubic Hermite
// interpolation and held flat at its first and last values outside them, the way animation tools do.

#include <vector>

namespace game {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;  // slope arriving at the key
    float outTangent = 0; // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys are sorted by time; an empty curve evaluates to 0.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }

private:
    std::vector<Keyframe> _keys;
};

} // namespace game
