#pragma once
// Tweens: values animated over time, advanced by the TweenManager after LateUpdate every frame.
//
//   Tween::Move(transform, {1, 2, 3}, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//
// A Tween is a small handle; the tween keeps running when the handle is dropped, and the handle reads as
// inactive once the tween has finished or been killed. Tweens made from a Transform are tied to its object
// and die with it; for the generic getter/setter tweens call SetTarget with the object the setter touches.
// Start values are read when a tween starts (after its delay), not when it is made.

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Ease.h"
#include "engine/scene/TweenCore.h"

namespace engine {

class Object;
class Transform;

enum class RotateMode {
    Fast,          // the shortest way to the end rotation
    FastBeyond360, // Euler angles are interpolated, so 0 -> 360 turns a full circle
};

class Tween {
public:
    template <typename T>
    using Getter = std::function<T()>;
    template <typename T>
    using Setter = std::function<void(T)>;

    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : _core(std::move(core)) {}

    static Tween Move(Transform& transform, Vec3 end, float duration);
    static Tween LocalMove(Transform& transform, Vec3 end, float duration);
    static Tween Scale(Transform& transform, Vec3 end, float duration);
    static Tween Scale(Transform& transform, float end, float duration);
    static Tween Rotate(Transform& transform, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& transform, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween Rotate(Transform& transform, Quat end, float duration);
    static Tween LocalRotate(Transform& transform, Quat end, float duration);
    /// Swings the local position (or scale) out by punch and back, vibrato times per second, ending where it
    /// started. elasticity 0..1: how far the swing goes past the start on the way back.
    static Tween PunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    static Tween PunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    /// Shakes the local position (or Euler rotation, in degrees) by up to strength per axis, vibrato times per
    /// second, turning each step by up to randomness degrees; ends where it started. Deterministic per run.
    static Tween ShakePosition(Transform& transform, float duration, Vec3 strength = {1, 1, 1}, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakeRotation(Transform& transform, float duration, Vec3 strength = {90, 90, 90}, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);

    /// Anything with a getter and a setter: anchored positions, colours, alphas of interface elements.
    static Tween To(Getter<float> get, Setter<float> set, float end, float duration);
    static Tween To(Getter<Vec2> get, Setter<Vec2> set, Vec2 end, float duration);
    static Tween To(Getter<Vec3> get, Setter<Vec3> set, Vec3 end, float duration);
    static Tween To(Getter<Color> get, Setter<Color> set, Color end, float duration);
    static Tween To(Getter<Quat> get, Setter<Quat> set, Quat end, float duration);
    /// Tweens only the alpha of a colour.
    static Tween Fade(Getter<Color> get, Setter<Color> set, float endAlpha, float duration);
    static Tween Punch(Getter<Vec3> get, Setter<Vec3> set, Vec3 punch, float duration, int vibrato = 10,
                       float elasticity = 1);
    static Tween Shake(Getter<Vec3> get, Setter<Vec3> set, float duration, Vec3 strength, int vibrato = 10,
                       float randomness = 90, bool fadeOut = true);

    /// Calls onValue with a value going from one end to the other.
    static Tween Value(float from, float to, float duration, Setter<float> onValue);
    static Tween Value(int from, int to, float duration, Setter<int> onValue);
    static Tween Value(Vec2 from, Vec2 to, float duration, Setter<Vec2> onValue);
    static Tween Value(Vec3 from, Vec3 to, float duration, Setter<Vec3> onValue);
    static Tween Value(Color from, Color to, float duration, Setter<Color> onValue);
    /// Calls callback once after delay seconds (its OnComplete; setting another OnComplete replaces it).
    static Tween DelayedCall(float delay, std::function<void()> callback, bool realTime = false);

    /// Kills every tween tied to target; returns how many.
    static int Kill(const Object& target, bool complete = false);

    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseFunction curve);
    Tween& SetDelay(float seconds);
    /// loops -1 plays forever (once when nested in a sequence).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// realTime: advance with unscaled time, so the tween plays while the game is paused by a time scale of 0.
    Tween& SetUpdate(bool realTime);
    /// Ties the tween to an object: it is killed, without completing, when the object is destroyed.
    Tween& SetTarget(const Object& target);
    /// The end value becomes an offset from the start value.
    Tween& SetRelative(bool relative = true);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    /// After each loop but the last.
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    /// Stops the tween for good; complete first jumps to the end and runs OnComplete. OnKill runs either way.
    /// Tweens nested in a sequence belong to it and ignore this.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    /// Not yet killed or finished.
    bool IsActive() const { return _core && !_core->killed; }
    bool IsPlaying() const { return IsActive() && !_core->paused; }
    /// Seconds played, delay included.
    float Elapsed() const { return _core ? static_cast<float>(std::max(_core->position, 0.0)) : 0.0f; }
    /// One loop, or every loop and the delay; -1 when it loops forever.
    float Duration(bool includeLoops = false) const;
    const std::shared_ptr<TweenCore>& core() const { return _core; }

protected:
    /// A new tween of duration seconds, playing from the next Animation pass.
    static std::shared_ptr<TweenCore> Create(float duration);

    std::shared_ptr<TweenCore> _core;
};

} // namespace engine
