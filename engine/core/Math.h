/*
 * Provides vectors, quaternions, colours, matrices and scalar helpers that are passed around by
 * value and own no resources. Angles are in degrees at the interface and become radians just
 * before a trigonometric call. Vectors too short to normalise become zero rather than NaN, and
 * callers such as LookRotation test for that. Rotations compose right to left, for quaternions as
 * for matrices, and quaternions are expected to stay unit length.
 */
#pragma once
// Small value types for positions, rotations and colours. World space is y-up; the game's 2D plane is x/z,
// and a 2D position (x, y) stands for the world point (x, 0, y).

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

/// a + b held at the ends of the int range instead of wrapping: stored counters (matches played, streaks)
/// stop at INT_MAX rather than turn negative.
constexpr int SaturatingAdd(int a, int b)
{
    int sum = 0;
    // The builtin reports overflow without the undefined behaviour of a plain signed addition. Two
    // ints overflow only when they share a sign, so the sign of b tells which end was passed:
    // INT_MAX + 1 gives INT_MAX, INT_MIN + -1 gives INT_MIN.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return sum;
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares components exactly, without a tolerance, so computed values that should match may
    // still differ by rounding.
    constexpr bool operator==(const Vec2&) const = default;
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vec2 Normalized() const
    {
        float m = Magnitude();
        // The cut-off avoids dividing by zero or blowing up rounding noise; the zero vector it
        // returns is the sign that there was no direction.
        return m > 1e-6f ? *this / m : Vec2{};
    }
    static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
    // t is not clamped, so values outside 0..1 extrapolate beyond a or b.
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Shortens v to max and keeps its direction; shorter vectors pass unchanged. (3, 4) has length
    // 5, so with max 2.5 it is halved to (1.5, 2).
    static Vec2 ClampMagnitude(Vec2 v, float max)
    {
        float m = v.Magnitude();
        return m > max && m > 0 ? v * (max / m) : v;
    }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vec3 Normalized() const
    {
        float m = Magnitude();
        return m > 1e-6f ? *this / m : Vec3{};
    }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of arguments sets the sign: Cross(Up(), Forward()) is Right(), which LookRotation
    // depends on for its right axis.
    static Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

/// The world point a 2D physics position stands for, and back.
inline constexpr Vec3 ToWorld(Vec2 p, float height = 0) { return {p.x, height, p.y}; }
// Drops the height, so ToPlane(ToWorld(p, h)) gives p back for any h, but the reverse trip loses
// y.
inline constexpr Vec2 ToPlane(Vec3 p) { return {p.x, p.z}; }

// A rotation with vector part x, y, z and scalar part w; the default value is the identity. q and
// -q stand for the same rotation, yet == tells them apart, so use Angle to compare orientations.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {}; }

    // Stores the half angle, since the vector product below applies it twice. 90 degrees about
    // Up() gives about (0, 0.707, 0, 0.707) and turns Forward() into Right(). The axis may have
    // any length but zero, which would leave a quaternion that is not unit length.
    static Quat AngleAxis(float degrees, Vec3 axis)
    {
        Vec3 a = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    /// Rotation by z, then x, then y degrees, the usual order for Euler angles of a y-up world.
    static Quat Euler(float xDeg, float yDeg, float zDeg)
    {
        return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
    }
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    /// Rotation that looks along forward with up as close to up as it can be.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

    // Combines two rotations: (a * b) * v equals a * (b * v), so q acts first. The order matters,
    // as rotations in general do not commute.
    Quat operator*(Quat q) const
    {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Gives the same result as q * v * inverse(q) for a unit quaternion, using two cross products
    // instead of two full quaternion products.
    Vec3 operator*(Vec3 v) const
    {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    constexpr bool operator==(const Quat&) const = default;
    // Negating the vector part inverts a unit quaternion only; normalise first if the length may
    // have drifted.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const
    {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        // A quaternion with almost no length holds no rotation, so identity stands in for it.
        return m > 1e-9f ? Quat{x / m, y / m, z / m, w / m} : Identity();
    }
    /// Euler angles in degrees (x, y, z) in [0, 360), inverse of Euler().
    Vec3 EulerAngles() const;
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Smallest turn between two orientations, 0 to 180 degrees. The absolute value treats q and -q
    // as equal, and the cap at 1 keeps acos from returning NaN after rounding. A quarter turn has
    // a dot of about 0.707, so acos gives 45 degrees, doubled to 90.
    static float Angle(Quat a, Quat b)
    {
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        return 2.0f * std::acos(d) * kRad2Deg;
    }
    static Quat Slerp(Quat a, Quat b, float t);
};

// Channels are floats with 1 as full intensity and nothing clamps them, so Lerp with t outside
// 0..1 can leave that range.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(Color x, Color y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color FromBytes(int r, int g, int b, int a = 255)
    {
        // Dividing by 255 rather than 256 makes the byte 255 exactly 1.
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    /// Parses "#RRGGBB" or "#RRGGBBAA"; returns false and leaves out untouched when the text is not one.
    static bool FromHex(const char* hex, Color& out);
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// Column-major 4x4 matrix, laid out as OpenGL expects.
struct Mat4 {
    // Starts as the identity, which TRS, Perspective and Ortho rely on: they write only the
    // elements that differ.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Columns are contiguous: the translation (0, 3), (1, 3), (2, 3) sits in m[12], m[13], m[14].
    // Indices are not checked.
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;  // with perspective divide
    Vec3 MultiplyVector(Vec3 v) const; // no translation
    Mat4 Inverse() const;
    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Mat4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};

namespace math {
// hi is applied last, so it wins if lo is greater than hi.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float LerpClamped(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Where v lies between a and b, held to 0..1; it also works with a greater than b. Equal ends give
// 0 instead of a division by zero. SpatialMix::At builds its fall-off on this: distances 5 to 45
// with a source at 25 give 0.5, so half gain.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
/// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target)
{
    // fmod keeps the sign of the difference and leaves it between -360 and 360, so one correction
    // is enough. From 350 to 10 the difference -340 becomes 20; from 10 to 350 it is 340 and
    // becomes -20.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    // The equality sends exactly -180 to 180, so opposite angles have a single answer.
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}
// Floor rather than fmod makes negative input wrap upwards: -90 with length 360 gives 270. The
// clamp absorbs rounding, which can still leave a result equal to length, so callers needing a
// half-open range must handle that. length must be positive.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float MoveTowards(float current, float target, float maxDelta)
{
    // Returning target itself for the last step prevents overshoot and makes the value arrive
    // exactly: from 0 to 10 by 3 it goes 3, 6, 9, 10.
    return std::fabs(target - current) <= maxDelta ? target : current + (target > current ? maxDelta : -maxDelta);
}
} // namespace math

} // namespace engine
