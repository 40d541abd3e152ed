#pragma once
// Shakes the object it is on (usually the camera) by a random offset that decays to nothing. The offset is
// added on top of whatever else moves the object this frame and taken off again the next, so a camera rig
// that sets the local position keeps working. The noise is the component's own, never the gameplay stream.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class CameraShake : public Component {
public:
    /// Starts a shake of amplitude world units lasting duration seconds (real time, so it also runs while
    /// the game is paused); a stronger shake replaces a weaker running one.
    void Shake(float amplitude, float duration);
    void Stop();
    bool shaking() const { return _remaining > 0; }
    Vec3 currentOffset() const { return _applied; }

protected:
    void LateUpdate() override;
    void OnDisable() override { Stop(); }

private:
    float Noise();
    float _amplitude = 0, _duration = 0, _remaining = 0;
    Vec3 _applied;
    Vec3 _base;                         // local position without the shake
    Vec3 _written{1e30f, 1e30f, 1e30f}; // local position we set last
    uint32_t _rng = 0x2545f491u;
};

} // namespace engine
