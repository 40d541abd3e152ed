#pragma once
// The standard easing curves. Each maps progress 0..1 to an eased value that is exactly 0 at 0 and exactly 1
// at 1; Back and Elastic overshoot in between.

#include <functional>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// A curve of one's own: progress 0..1 in, eased value out.
using EaseFunction = std::function<float(float)>;

/// Eased value of t (clamped to 0..1) for a standard curve.
float EvaluateEase(Ease ease, float t);

} // namespace engine
