/*
 * Builds tweens by filling the two closures of a TweenCore: startup samples the start value, and
 * apply turns eased progress into a call of the setter. The closures of one tween share their
 * start values through a shared_ptr, so startup has to run before apply, an order TweenCore::GoTo
 * keeps. Create registers each new core with the current TweenManager; the factories then add the
 * closures, and those that take a Transform also tie the tween to its GameObject. The chained
 * setters at the end only change fields of the core, and do nothing on an empty handle.
 */
#include "engine/scene/Tween.h"

#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/TweenManager.h"

namespace engine {
namespace {

// Arithmetic the lerp tweens need, for every value type they drive.
float Add(float a, float b) { return a + b; }
Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
float Sub(float a, float b) { return a - b; }
Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
float Mul(float a, float s) { return a * s; }
Vec2 Mul(Vec2 a, float s) { return a * s; }
Vec3 Mul(Vec3 a, float s) { return a * s; }
Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

// Drives a value in a straight line from the one read at startup. With a start of 2 and an end of
// 5, the target is 5, and e = 0.5 sets 3.5; when relative, the target is 7 and e = 0.5 sets 4.5.
// An e outside 0..1 from an overshooting ease extrapolates past the ends.
template <typename T>
void SetupLerp(TweenCore& core, Tween::Getter<T> get, Tween::Setter<T> set, T end)
{
    struct Range {
        T from{}, to{}, end{};
    };
    // Shared because startup writes the range and apply reads it, and each closure is stored as a
    // separate std::function.
    auto range = std::make_shared<Range>();
    range->end = end;
    // A raw pointer, since a shared_ptr captured here would make the core own itself and keep it
    // alive until Release.
    TweenCore* self = &core; // the closures live inside the core
    core.startup = [get = std::move(get), range, self] {
        range->from = get();
        // relative is read here, not when the tween is made, so a SetRelative chained after the
        // factory call still counts.
        range->to = self->relative ? Add(range->from, range->end) : range->end;
    };
    core.apply = [set = std::move(set), range](float e, int cycle) {
        // The ends are set exactly: from + (to - from) * 1 is not always to in floating point.
        T v = e == 0.0f ? range->from : e == 1.0f ? range->to : Add(range->from, Mul(Sub(range->to, range->from), e));
        // cycle is above 0 only for LoopType::Incremental; each loop then begins where the last
        // one ended. Going from 2 to 5, cycle 1 at e = 0.5 gives 3.5 + 3 = 6.5.
        if (cycle > 0)
            v = Add(v, Mul(Sub(range->to, range->from), static_cast<float>(cycle)));
        set(v);
    };
}

// The rotation counterpart of SetupLerp. It ignores the cycle, so incremental loops repeat the
// same turn instead of adding to it.
void SetupSlerp(TweenCore& core, Tween::Getter<Quat> get, Tween::Setter<Quat> set, Quat end)
{
    auto range = std::make_shared<std::pair<Quat, Quat>>();
    TweenCore* self = &core;
    core.startup = [get = std::move(get), range, self, end] {
        range->first = get();
        // A relative end is multiplied on the right, which applies it in the axes of the start
        // rotation.
        range->second = self->relative ? range->first * end : end;
    };
    core.apply = [set = std::move(set), range](float e, int) {
        set(e == 0.0f ? range->first : e == 1.0f ? range->second : Quat::Slerp(range->first, range->second, e));
    };
}

// The object is tested on each call, not once up front, because the closure can outlive it. The
// fallback only keeps the getter defined when the object is gone.
Tween::Getter<Vec3> LocalPositionOf(Ref<GameObject> go)
{
    return [go] { return go ? go->transform().localPosition() : Vec3{}; };
}
Tween::Setter<Vec3> SetLocalPositionOf(Ref<GameObject> go)
{
    return [go](Vec3 v) {
        if (go)
            go->transform().SetLocalPosition(v);
    };
}
// Falls back to a scale of one, the default of a Transform, where the position getter falls back
// to zero.
Tween::Getter<Vec3> LocalScaleOf(Ref<GameObject> go)
{
    return [go] { return go ? go->transform().localScale() : Vec3::One(); };
}
Tween::Setter<Vec3> SetLocalScaleOf(Ref<GameObject> go)
{
    return [go](Vec3 v) {
        if (go)
            go->transform().SetLocalScale(v);
    };
}

Tween RotateImpl(Transform& transform, Vec3 endEuler, float duration, RotateMode mode, bool local);
Tween RotateQuatImpl(Transform& transform, Quat end, float duration, bool local);

// Number of half swings or shake steps for the whole tween, from a rate per second: 10 over 0.5 s
// gives 5. The minimum of 2 leaves a short punch one swing each way and a short shake one point
// between its two zero ends.
int Oscillations(int vibrato, float duration)
{
    return std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
}

} // namespace

// A negative, infinite or NaN duration becomes 0. The core is handed to the manager while its
// closures are still empty, so callers fill them straight away, before the manager's next pass.
std::shared_ptr<TweenCore> Tween::Create(float duration)
{
    auto core = std::make_shared<TweenCore>();
    core->duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    TweenManager::Current().Add(core);
    return core;
}

// Works in world space: the start is sampled once and each step writes a world position, so a
// parent that moves meanwhile does not shift the path.
Tween Tween::Move(Transform& transform, Vec3 end, float duration)
{
    Ref<GameObject> go(&transform.gameObject());
    Tween tween(Create(duration));
    SetupLerp<Vec3>(
        *tween._core, [go] { return go ? go->transform().position() : Vec3{}; },
        [go](Vec3 v) {
            if (go)
                go->transform().SetPosition(v);
        },
        end);
    return tween.SetTarget(transform.gameObject());
}

Tween Tween::LocalMove(Transform& transform, Vec3 end, float duration)
{
    Ref<GameObject> go(&transform.gameObject());
    Tween tween(Create(duration));
    SetupLerp<Vec3>(*tween._core, LocalPositionOf(go), SetLocalPositionOf(go), end);
    return tween.SetTarget(transform.gameObject());
}

Tween Tween::Scale(Transform& transform, Vec3 end, float duration)
{
    Ref<GameObject> go(&transform.gameObject());
    Tween tween(Create(duration));
    SetupLerp<Vec3>(*tween._core, LocalScaleOf(go), SetLocalScaleOf(go), end);
    return tween.SetTarget(transform.gameObject());
}

Tween Tween::Scale(Transform& transform, float end, float duration)
{
    return Scale(transform, Vec3{end, end, end}, duration);
}

namespace {

// Fast passes on to the quaternion overloads, which end in RotateQuatImpl and not back here. The
// other mode interpolates the three angles: from 0 to 360 about one axis it passes 180 halfway,
// while as quaternions both ends are the same orientation and nothing would turn. The start angles
// are whatever EulerAngles reads back from the current rotation. A relative end adds to the angles
// here, but is multiplied on in Fast mode.
Tween RotateImpl(Transform& transform, Vec3 endEuler, float duration, RotateMode mode, bool local)
{
    Ref<GameObject> go(&transform.gameObject());
    auto getQ = [go, local] {
        return go ? (local ? go->transform().localRotation() : go->transform().rotation()) : Quat::Identity();
    };
    auto setQ = [go, local](Quat q) {
        if (go) {
            if (local)
                go->transform().SetLocalRotation(q);
            else
                go->transform().SetRotation(q);
        }
    };
    if (mode == RotateMode::Fast) {
        if (local)
            return Tween::LocalRotate(transform, Quat::Euler(endEuler), duration);
        return Tween::Rotate(transform, Quat::Euler(endEuler), duration);
    }
    // Naming the Getter and Setter types picks the Vec3 overload of To, so the angles are lerped
    // and not slerped.
    return Tween::To(Tween::Getter<Vec3>([getQ] { return getQ().EulerAngles(); }),
                     Tween::Setter<Vec3>([setQ](Vec3 e) { setQ(Quat::Euler(e)); }), endEuler, duration)
        .SetTarget(transform.gameObject());
}

// Both rotation spaces share this code; local must select the same space in the getter and the
// setter, or the tween would start from a rotation it does not write.
Tween RotateQuatImpl(Transform& transform, Quat end, float duration, bool local)
{
    Ref<GameObject> go(&transform.gameObject());
    return Tween::To(Tween::Getter<Quat>([go, local] {
                         return go ? (local ? go->transform().localRotation() : go->transform().rotation())
                                   : Quat::Identity();
                     }),
                     Tween::Setter<Quat>([go, local](Quat q) {
                         if (!go)
                             return;
                         if (local)
                             go->transform().SetLocalRotation(q);
                         else
                             go->transform().SetRotation(q);
                     }),
                     end, duration)
        .SetTarget(transform.gameObject());
}

} // namespace

Tween Tween::Rotate(Transform& transform, Vec3 endEuler, float duration, RotateMode mode)
{
    return RotateImpl(transform, endEuler, duration, mode, false);
}
Tween Tween::LocalRotate(Transform& transform, Vec3 endEuler, float duration, RotateMode mode)
{
    return RotateImpl(transform, endEuler, duration, mode, true);
}
Tween Tween::Rotate(Transform& transform, Quat end, float duration)
{
    return RotateQuatImpl(transform, end, duration, false);
}
Tween Tween::LocalRotate(Transform& transform, Quat end, float duration)
{
    return RotateQuatImpl(transform, end, duration, true);
}

// The base is the local position read when the tween starts, so anything else that moves the
// object locally during the punch is overwritten.
Tween Tween::PunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity)
{
    Ref<GameObject> go(&transform.gameObject());
    return Punch(LocalPositionOf(go), SetLocalPositionOf(go), punch, duration, vibrato, elasticity)
        .SetTarget(transform.gameObject());
}

Tween Tween::PunchScale(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity)
{
    Ref<GameObject> go(&transform.gameObject());
    return Punch(LocalScaleOf(go), SetLocalScaleOf(go), punch, duration, vibrato, elasticity)
        .SetTarget(transform.gameObject());
}

Tween Tween::ShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness,
                           bool fadeOut)
{
    Ref<GameObject> go(&transform.gameObject());
    return Shake(LocalPositionOf(go), SetLocalPositionOf(go), duration, strength, vibrato, randomness, fadeOut)
        .SetTarget(transform.gameObject());
}

Tween Tween::ShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness,
                           bool fadeOut)
{
    Ref<GameObject> go(&transform.gameObject());
    // Shakes in Euler offsets around the start rotation, so a rotation near 0/360 does not jump.
    auto start = std::make_shared<Quat>();
    // Runs as the getter of Shake, which calls it once at startup. It stores the real rotation on
    // the side and reports zero, so the values Shake hands to the setter are pure offsets.
    auto get = [go, start] {
        *start = go ? go->transform().localRotation() : Quat::Identity();
        return Vec3{};
    };
    // A zero offset writes the stored rotation itself, so the shake ends on the start rotation
    // without the rounding of a multiplication.
    auto set = [go, start](Vec3 offset) {
        if (go)
            go->transform().SetLocalRotation(offset == Vec3{} ? *start : *start * Quat::Euler(offset));
    };
    return Shake(get, set, duration, strength, vibrato, randomness, fadeOut).SetTarget(transform.gameObject());
}

Tween Tween::To(Getter<float> get, Setter<float> set, float end, float duration)
{
    Tween tween(Create(duration));
    SetupLerp<float>(*tween._core, std::move(get), std::move(set), end);
    return tween;
}
Tween Tween::To(Getter<Vec2> get, Setter<Vec2> set, Vec2 end, float duration)
{
    Tween tween(Create(duration));
    SetupLerp<Vec2>(*tween._core, std::move(get), std::move(set), end);
    return tween;
}
Tween Tween::To(Getter<Vec3> get, Setter<Vec3> set, Vec3 end, float duration)
{
    Tween tween(Create(duration));
    SetupLerp<Vec3>(*tween._core, std::move(get), std::move(set), end);
    return tween;
}
Tween Tween::To(Getter<Color> get, Setter<Color> set, Color end, float duration)
{
    Tween tween(Create(duration));
    SetupLerp<Color>(*tween._core, std::move(get), std::move(set), end);
    return tween;
}
Tween Tween::To(Getter<Quat> get, Setter<Quat> set, Quat end, float duration)
{
    Tween tween(Create(duration));
    SetupSlerp(*tween._core, std::move(get), std::move(set), end);
    return tween;
}

// The setter reads the colour again on every step and replaces only its alpha, so changes made to
// red, green or blue while the fade runs are kept.
Tween Tween::Fade(Getter<Color> get, Setter<Color> set, float endAlpha, float duration)
{
    auto getAlpha = [get] { return get().a; };
    auto setAlpha = [get, set](float a) {
        Color c = get();
        c.a = a;
        set(c);
    };
    return To(Getter<float>(getAlpha), Setter<float>(setAlpha), endAlpha, duration);
}

Tween Tween::Punch(Getter<Vec3> get, Setter<Vec3> set, Vec3 punch, float duration, int vibrato, float elasticity)
{
    Tween tween(Create(duration));
    auto start = std::make_shared<Vec3>();
    const int halfSwings = Oscillations(vibrato, duration);
    elasticity = math::Clamp01(elasticity);
    tween._core->startup = [get = std::move(get), start] { *start = get(); };
    tween._core->apply = [set = std::move(set), start, punch, halfSwings, elasticity](float e, int) {
        // Both ends write the stored start exactly, and an ease that overshoots 0..1 is held there
        // too.
        if (e >= 1.0f || e <= 0.0f) {
            set(*start);
            return;
        }
        float wave = std::sin(e * static_cast<float>(halfSwings) * kPi);
        if (wave < 0)
            wave *= elasticity;
        set(*start + punch * (wave * (1.0f - e)));
    };
    return tween;
}

// Lays out a random path once at startup, then lets apply walk along it, so looping or rewinding
// replays the same path. The offsets come from the random stream of the TweenManager, which makes
// them depend on the order in which shakes start.
Tween Tween::Shake(Getter<Vec3> get, Setter<Vec3> set, float duration, Vec3 strength, int vibrato, float randomness,
                   bool fadeOut)
{
    Tween tween(Create(duration));
    struct ShakePath {
        Vec3 start;
        std::vector<Vec3> points; // offsets at evenly spaced times; the first and last are zero
    };
    auto path = std::make_shared<ShakePath>();
    const int steps = Oscillations(vibrato, duration);
    tween._core->startup = [get = std::move(get), path, steps, strength, randomness, fadeOut] {
        path->start = get();
        RandomStream& random = TweenManager::Current().random();
        path->points.assign(1, Vec3{});
        Vec3 direction = Quat::Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0) * Vec3::Forward();
        // Fills only the inner points. With 5 steps there are 4 of them, faded to 0.8, 0.6, 0.4
        // and 0.2, and the zeros at both ends bring the total to 6.
        for (int i = 1; i < steps; ++i) {
            // Each step swings back the other way, turned by up to randomness degrees.
            const float r = randomness;
            direction = Quat::Euler(random.Range(-r, r), random.Range(-r, r), random.Range(-r, r)) * -direction;
            const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(steps) : 1.0f;
            // Normalizing first bounds each axis by its own strength, and an axis with strength 0
            // stays still.
            path->points.push_back(Vec3::Scale(direction.Normalized(), strength) * fade);
        }
        path->points.push_back(Vec3{});
    };
    tween._core->apply = [set = std::move(set), path](float e, int) {
        // The size test also protects the unsigned subtractions below, which would wrap for fewer
        // than two points.
        if (e >= 1.0f || e <= 0.0f || path->points.size() < 2) {
            set(path->start);
            return;
        }
        // With 6 points, e = 0.5 gives 2.5: halfway between points 2 and 3.
        const float scaled = e * static_cast<float>(path->points.size() - 1);
        // The cap keeps i + 1 inside the path when an e just below 1 rounds up to the last point.
        const size_t i = std::min(static_cast<size_t>(scaled), path->points.size() - 2);
        set(path->start + Vec3::Lerp(path->points[i], path->points[i + 1], scaled - static_cast<float>(i)));
    };
    // Shakes read best at an even pace; SetEase still changes it.
    tween._core->ease = Ease::Linear;
    return tween;
}

// The getter returns a constant, so startup has nothing outside to sample. With SetRelative, to is
// an offset: from 10 and to 5 end at 15.
Tween Tween::Value(float from, float to, float duration, Setter<float> onValue)
{
    return To(Getter<float>([from] { return from; }), std::move(onValue), to, duration);
}
// Interpolates as float and rounds to the nearest integer, halves away from zero: 0 to 3 at e =
// 0.5 gives 1.5 and reports 2. The same integer can be reported on several steps in a row.
Tween Tween::Value(int from, int to, float duration, Setter<int> onValue)
{
    auto setter = [onValue = std::move(onValue)](float v) { onValue(static_cast<int>(std::lround(v))); };
    return To(Getter<float>([from] { return static_cast<float>(from); }), Setter<float>(setter), static_cast<float>(to),
              duration);
}
Tween Tween::Value(Vec2 from, Vec2 to, float duration, Setter<Vec2> onValue)
{
    return To(Getter<Vec2>([from] { return from; }), std::move(onValue), to, duration);
}
Tween Tween::Value(Vec3 from, Vec3 to, float duration, Setter<Vec3> onValue)
{
    return To(Getter<Vec3>([from] { return from; }), std::move(onValue), to, duration);
}
Tween Tween::Value(Color from, Color to, float duration, Setter<Color> onValue)
{
    return To(Getter<Color>([from] { return from; }), std::move(onValue), to, duration);
}

// The wait is the duration of a tween without startup or apply, not its delay, so a later SetDelay
// adds to it.
Tween Tween::DelayedCall(float delay, std::function<void()> callback, bool realTime)
{
    Tween tween(Create(delay));
    tween._core->ease = Ease::Linear;
    tween._core->realTime = realTime;
    tween._core->onComplete = std::move(callback);
    return tween;
}

int Tween::Kill(const Object& target, bool complete) { return TweenManager::Current().Kill(target, complete); }

Tween& Tween::SetEase(Ease ease)
{
    if (_core) {
        _core->ease = ease;
        // Render prefers a custom curve whenever one is set, so it has to go for the named ease to
        // take effect.
        _core->customEase = nullptr;
    }
    return *this;
}

// The named ease stays stored, and passing an empty function brings it back.
Tween& Tween::SetEase(EaseFunction curve)
{
    if (_core)
        _core->customEase = std::move(curve);
    return *this;
}

// Ignored once started: GoTo subtracts the delay from the position, so changing it would make a
// running tween jump.
Tween& Tween::SetDelay(float seconds)
{
    if (_core && !_core->started)
        _core->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type)
{
    if (_core) {
        // Any negative count is stored as -1, and 0 becomes 1, so -5 loops forever and 0 plays
        // once.
        _core->loops = loops < 0 ? -1 : std::max(loops, 1);
        _core->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool realTime)
{
    if (_core)
        _core->realTime = realTime;
    return *this;
}

// Stores the lifetime token of the object, not the object. hasTarget tells a tween that was never
// tied from one whose target has gone, since the token cannot be locked in either case.
Tween& Tween::SetTarget(const Object& target)
{
    if (_core) {
        _core->hasTarget = true;
        _core->target = target.LifetimeToken();
    }
    return *this;
}

// Startup reads the flag just once, so a change after the start is ignored.
Tween& Tween::SetRelative(bool relative)
{
    if (_core && !_core->started)
        _core->relative = relative;
    return *this;
}

// Each callback slot holds one function, and a new one replaces the old. A killed tween refuses
// it, because Release has already run and the captures would stay alive, never called, for as long
// as a handle exists.
Tween& Tween::OnStart(std::function<void()> fn)
{
    if (_core && !_core->killed)
        _core->onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn)
{
    if (_core && !_core->killed)
        _core->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn)
{
    if (_core && !_core->killed)
        _core->onStepComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn)
{
    if (_core && !_core->killed)
        _core->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> fn)
{
    if (_core && !_core->killed)
        _core->onKill = std::move(fn);
    return *this;
}

// A nested tween is let go by the Release of its sequence instead.
void Tween::Kill(bool complete)
{
    if (_core && !_core->parent)
        _core->Kill(complete);
}

// Only sets a flag that GoTo and Kill do not look at, so Complete still works on a paused tween.
void Tween::Pause()
{
    if (_core)
        _core->paused = true;
}

void Tween::Play()
{
    if (_core)
        _core->paused = false;
}

// With a duration of 0.5, a delay of 1 and 3 loops this gives 0.5, or 2.5 with loops included. An
// empty handle gives 0.
float Tween::Duration(bool includeLoops) const
{
    if (!_core)
        return 0;
    if (!includeLoops)
        return _core->duration;
    return _core->Infinite() ? -1.0f : static_cast<float>(_core->Span());
}

} // namespace engine
