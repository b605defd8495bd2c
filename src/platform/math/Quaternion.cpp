/*
 * Builds rotations from angles, axes and directions, blends and compares them, and reads them back
 * as Euler angles. Blends and basis conversions finish in Normalize, because the
 * quaternion-times-vector product is a pure rotation only at unit length. Lerp and Slerp clamp t
 * and pass it to their unclamped versions, while RotateTowards turns a limit in degrees into a t
 * for SlerpUnclamped. A zero axis or direction yields the identity, so no division by zero spreads
 * NaN.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace hd {
namespace {

float NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // fmod keeps the sign, so -90 becomes 270 above. A tiny negative such as -1e-9 rounds to
    // exactly 360 when 360 is added, and this line brings it back to 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

// Quaternion of the rotation matrix whose columns are the rotated x, y and z axes.
Quaternion FromBasis(Vector3 xa, Vector3 ya, Vector3 za) {
    float m00 = xa.x, m10 = xa.y, m20 = xa.z;
    float m01 = ya.x, m11 = ya.y, m21 = ya.z;
    float m02 = za.x, m12 = za.y, m22 = za.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by s, four times the component it solves for first, so the choice keeps
    // s well away from zero. The identity has trace 3, giving s = 4 and w = 1; a half turn about x
    // has trace -1 and takes the next branch, giving x = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n == Vector3::zero()) return identity();
    float half = angle * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    Quaternion qx = AngleAxis(ex, Vector3::right());
    Quaternion qy = AngleAxis(ey, Vector3::up());
    Quaternion qz = AngleAxis(ez, Vector3::forward());
    // The rightmost factor acts first on a vector, which gives the order z, x, y. eulerAngles
    // undoes exactly this product, so change both together.
    return qy * qx * qz;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 za = forward.normalized();
    if (za == Vector3::zero()) return identity();
    // up x forward is right in this frame: (0,1,0) x (0,0,1) = (1,0,0). A zero up also gives a
    // zero cross product and takes the fallback below.
    Vector3 xa = Vector3::Cross(up, za);
    if (xa.sqrMagnitude() < 1e-12f) {
        // Up is parallel to forward: pick any perpendicular so the rotation stays defined.
        xa = Vector3::Cross(std::fabs(za.y) < 0.9f ? Vector3::up() : Vector3::right(), za);
    }
    xa.Normalize();
    Vector3 ya = Vector3::Cross(za, xa);
    return FromBasis(xa, ya, za);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 f = from.normalized(), t = to.normalized();
    if (f == Vector3::zero() || t == Vector3::zero()) return identity();
    float d = Vector3::Dot(f, t);
    if (d >= 1.0f - 1e-7f) return identity();
    // Opposite directions have a zero cross product and so no unique axis. Any perpendicular will
    // do for the half turn; the second try covers f lying along x.
    if (d <= -1.0f + 1e-7f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), f);
        if (axis.sqrMagnitude() < 1e-12f) axis = Vector3::Cross(Vector3::up(), f);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(f, t);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), which is in proportion
    // to the sine and cosine of the half angle. At 90 degrees both are 1, and normalising gives
    // 0.707 each.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. Rotations closer
    // than about 0.16 degrees count as equal and return exactly 0, which RotateTowards tests for.
    float d = std::fabs(Dot(a, b));
    if (d > 1.0f - 1e-6f) return 0.0f;
    return std::acos(std::fmin(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    if (m < Mathf::Epsilon) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Flipping b when the dot product is negative keeps the same rotation but takes the shorter
    // way round.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    Quaternion r{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                 a.w + (b.w * sign - a.w) * t};
    return Normalize(r);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cos_theta = Dot(a, b);
    if (cos_theta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cos_theta = -cos_theta;
    }
    // Close to parallel, sin_theta nears zero and the divisions below lose precision. Under about
    // 3.6 degrees of rotation the linear blend is practically the same.
    if (cos_theta > 0.9995f) return LerpUnclamped(a, b, t);
    float theta = std::acos(cos_theta);
    float sin_theta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sin_theta;
    float wb = std::sin(t * theta) / sin_theta;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float max_degrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 stops it from overshooting.
    return SlerpUnclamped(from, to, std::fmin(1.0f, max_degrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = Normalize(*this);
    // Rotation matrix entries needed for the z-x-y decomposition.
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    // Within about 0.26 degrees of straight up or down, y and z turn about the same line and can't
    // be told apart. The whole turn then goes to y: Euler(90, 30, 10) reads back as (90, 20, 0).
    if (std::fabs(sx) < 0.99999f) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        ay = std::atan2(-m20, m00);
        az = 0.0f;
    }
    // asin spans -90 to 90, so x comes out in [0, 90] or [270, 360): a pitch of -10 reads as 350.
    return {NormalizeAngle(ax * Mathf::Rad2Deg), NormalizeAngle(ay * Mathf::Rad2Deg),
            NormalizeAngle(az * Mathf::Rad2Deg)};
}

}  // namespace hd
