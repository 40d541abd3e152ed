#include "engine/render/CameraShake.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

void CameraShake::Shake(float amplitude, float duration)
{
    if (amplitude <= 0 || duration <= 0)
        return;
    float current = _duration > 0 ? _amplitude * (_remaining / _duration) : 0;
    if (amplitude < current)
        return;
    _amplitude = amplitude;
    _duration = duration;
    _remaining = duration;
}

void CameraShake::Stop()
{
    if (transform().localPosition() == _written)
        transform().SetLocalPosition(_base);
    _written = _base;
    _applied = {};
    _remaining = 0;
}

float CameraShake::Noise()
{
    _rng = _rng * 1664525u + 1013904223u;
    return static_cast<float>(_rng >> 8) / static_cast<float>(1u << 23) - 1.0f; // -1..1
}

void CameraShake::LateUpdate()
{
    if (_remaining <= 0 && _applied == Vec3{})
        return; // at rest: leave the transform alone so nothing thinks it moved
    // When something else placed the object since our last write, its position is the new base.
    Vec3 now = transform().localPosition();
    Vec3 base = now == _written ? _base : now;
    _applied = {};
    if (_remaining > 0) {
        _remaining -= Time::UnscaledDeltaTime();
        if (_remaining > 0) {
            float k = _remaining / _duration;
            float a = _amplitude * k * k; // quadratic fall-off: a sharp hit that settles softly
            _applied = {Noise() * a, Noise() * a, Noise() * a};
        } else {
            _remaining = 0;
        }
    }
    _base = base;
    _written = base + _applied;
    transform().SetLocalPosition(_written);
}

} // namespace engine
