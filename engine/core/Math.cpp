/*
 * Implements the longer rotation, colour and matrix operations of the value types. Rotations
 * convert between quaternions, direction vectors, Euler angles and matrices, and the formulas
 * expect unit quaternions. Matrices act on column vectors, so in a * b the right-hand matrix is
 * applied first, and the usual chain is projection * view * model. Nothing here keeps state
 * between calls.
 */
#include "engine/core/Math.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace engine {

// Builds three perpendicular axes (right, up, forward) and turns them into a quaternion. Neither
// argument has to be unit length, and up only has to lean the right way, since the true up is
// recomputed from the other two axes.
Quat Quat::LookRotation(Vec3 forward, Vec3 up)
{
    Vec3 f = forward.Normalized();
    // Normalized() gives exact zero for a vector too short to have a direction, so this catches a
    // zero forward.
    if (f.SqrMagnitude() < 1e-12f)
        return Identity();
    Vec3 r = Vec3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() < 1e-12f)
        r = Vec3::Cross(Vec3::Forward(), f).Normalized(); // forward parallel to up: any right axis will do
    // f and r are perpendicular unit vectors, so u is already unit length.
    Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix with columns r, u, f converted to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times one quaternion component, and the tests choose a component
    // that is large enough to divide by. For forward (0, 0, -1) the diagonal is -1, 1, -1 and the
    // trace -1, so the m11 branch runs: s = 4 and q = (0, 1, 0, 0), a half turn about y.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Vec3 Quat::EulerAngles() const
{
    // Inverse of Euler(): q = Ry * Rx * Rz.
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the value just past 1, where asin would return NaN.
    sinX = math::Clamp(sinX, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    // Near x = 90 or -90 degrees the y and z rotations turn about the same axis and cannot be told
    // apart. The other branch therefore puts the whole turn into y and sets z to 0, which still
    // describes the same orientation.
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    }
    // Repeat can return 360 itself: for -0.000001 the float sum rounds to 360. That case becomes 0
    // to keep the range half open, while -90 simply becomes 270.
    auto wrap = [](float deg) { return math::Repeat(deg, 360.0f) >= 360.0f ? 0.0f : math::Repeat(deg, 360.0f); };
    return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

// Turns at constant speed from a to b along the shorter arc; t outside 0..1 is held at the ends.
// Both inputs must be unit length, as acos(d) is the angle between them only then.
Quat Quat::Slerp(Quat a, Quat b, float t)
{
    t = math::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation. A negative dot means b lies on the far side, so flipping it
    // avoids the long way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches 0 and the weights below would divide by it.
    // A straight blend is indistinguishable at this size but shortens the result slightly, hence
    // the normalising.
    if (d > 0.9995f)
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    float theta = std::acos(d), s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

bool Color::FromHex(const char* hex, Color& out)
{
    if (!hex || hex[0] != '#')
        return false;
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8)
        return false;
    // strtoul would also take leading spaces, a sign or "0x", so every character is checked first.
    for (size_t i = 1; i <= n; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i])))
            return false;
    unsigned long v = std::strtoul(hex + 1, nullptr, 16);
    // Six digits carry no alpha, so an opaque one is appended: "#FF8000" becomes FF8000FF, giving
    // the bytes 255, 128, 0, 255.
    if (n == 6)
        v = (v << 8) | 0xff;
    out = FromBytes(int((v >> 24) & 0xff), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
    return true;
}

Mat4 Mat4::operator*(const Mat4& o) const
{
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const
{
    const Mat4& a = *this;
    float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
    float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
    float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // Affine matrices give w = 1 and skip the division. When w is almost 0 the point has no finite
    // projection, and the undivided coordinates are returned.
    if (std::fabs(w) > 1e-12f && w != 1.0f)
        return {x / w, y / w, z / w};
    return {x, y, z};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const
{
    const Mat4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Mat4 Mat4::Inverse() const
{
    // Cofactor expansion; the matrices here are small and few, clarity wins over speed.
    const float* a = m;
    // inv collects the transposed cofactors, still undivided, in the same column-major layout as
    // m.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands along the first column, reusing the cofactors just computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The limit is absolute: a uniform scale of 0.01 has determinant 1e-6 and inverts normally,
    // while one of 1e-7 has 1e-21 and counts as singular.
    if (std::fabs(det) < 1e-20f)
        return r; // singular: identity is the safe answer
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] / det;
    return r;
}

// Scales first, then rotates, then translates. Each rotation column is multiplied by its own scale
// factor, and the bottom row stays 0, 0, 0, 1 from the default matrix. q must be unit length, or
// the rotation part also stretches.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s)
{
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r(0, 1) = 2 * (xy - wz) * s.y;
    r(0, 2) = 2 * (xz + wy) * s.z;
    r(1, 0) = 2 * (xy + wz) * s.x;
    r(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r(1, 2) = 2 * (yz - wx) * s.z;
    r(2, 0) = 2 * (xz - wy) * s.x;
    r(2, 1) = 2 * (yz + wx) * s.y;
    r(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

// The camera looks along -z, and depth maps to -1 at zNear and 1 at zFar. fovYDeg is the full
// vertical angle: 90 degrees gives f = 1. aspect must not be 0, and zNear and zFar must be
// positive and different.
Mat4 Mat4::Perspective(float fovYDeg, float aspect, float zNear, float zFar)
{
    Mat4 r;
    float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2 * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, so the later divide shrinks things with distance. The identity's 1 in
    // the last corner has to be cleared for that.
    r(3, 2) = -1;
    r(3, 3) = 0;
    return r;
}

// Maps the box to -1..1 on each axis, with the view along -z as in Perspective. With left = 0 and
// right = 800, x is scaled by 0.0025 and shifted by -1, so 800 lands on 1. Opposite edges must
// differ.
Mat4 Mat4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Mat4 r;
    r(0, 0) = 2 / (right - left);
    r(1, 1) = 2 / (top - bottom);
    r(2, 2) = -2 / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

} // namespace engine
