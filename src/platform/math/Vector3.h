/*
 * Supplies the 3D value type that the rotations, matrices and physics code here compute with.
 * Operators return new values and the compound forms assign their result. Near-zero input is
 * handled where a division needs it: normalized and Project fall back to zero, and Angle to 0, so
 * callers can test for the fallback instead of checking lengths first. Angles are in degrees.
 */
#pragma once
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"

namespace hd {

/// A 3D vector in the world's left-handed frame: +x right, +y up, +z forward (along the course).
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Converts implicitly, placing the 2D vector at z = 0. The way back is explicit because it
    // drops z.
    constexpr Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}
    explicit constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    // Exact comparison is enough to detect a failed normalisation, since normalized returns zero()
    // itself; Quaternion relies on this.
    constexpr bool operator==(const Vector3&) const = default;
    // There is no range check: every index other than 0 and 1 reaches z.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit vector, or zero for a (near) zero vector.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    void Normalize() { *this = normalized(); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// Cross product; in the left-handed frame Cross(right, up) is forward.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float max_delta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // Stops on the target instead of passing it, and keeps a zero distance out of the division
        // below.
        if (m <= max_delta || m == 0.0f) return target;
        return current + d / m * max_delta;
    }
    static Vector3 ClampMagnitude(Vector3 v, float max_length) {
        float sq = v.sqrMagnitude();
        // Comparing squares leaves the square root to vectors that are too long. (3,4,0) limited
        // to 2 becomes (1.2,1.6,0), with its direction kept.
        if (sq > max_length * max_length) return v / std::sqrt(sq) * max_length;
        return v;
    }
    static Vector3 Project(Vector3 v, Vector3 on_normal) {
        float sq = on_normal.sqrMagnitude();
        if (sq < Mathf::Epsilon) return zero();
        // Dividing by the squared length means on_normal need not be a unit vector: (3,4,0) onto
        // (2,0,0) gives 6 / 4 = 1.5, so (3,0,0). A near-zero normal projects to zero, which makes
        // ProjectOnPlane return v unchanged.
        return on_normal * (Dot(v, on_normal) / sq);
    }
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 plane_normal) { return v - Project(v, plane_normal); }
    // The normal must have unit length, as nothing here divides by it. (1,-1,0) off (0,1,0) has
    // dot -1 and becomes (1,1,0).
    static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(normal, dir)); }
    /// Unsigned angle in degrees, [0, 180]; 0 when either vector is zero.
    static float Angle(Vector3 from, Vector3 to) {
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    /// Angle in degrees, positive when turning from -> to is clockwise about axis (seen from its tip down).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        float unsigned_angle = Angle(from, to);
        // The axis only decides the sign; the angle is not measured in the plane around it.
        // Forward to right about up has cross product (0,1,0), so the result is +90. Exactly
        // opposite vectors give +180.
        return Dot(axis, Cross(from, to)) < 0.0f ? -unsigned_angle : unsigned_angle;
    }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace hd
