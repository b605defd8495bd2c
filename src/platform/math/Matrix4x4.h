#pragma once
#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector4.h"

namespace hd {

/// A 4x4 matrix stored column by column; points are column vectors (M * p).
struct Matrix4x4 {
    std::array<float, 16> m{};  // m[column * 4 + row]

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4x4 identity();
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    /// Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
    /// OpenGL-style projection of a right-handed view space looking down -z onto clip space.
    static Matrix4x4 Perspective(float fov_degrees, float aspect, float z_near, float z_far);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float z_near, float z_far);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    /// Full projective transform of a point (divides by w).
    Vector3 MultiplyPoint(Vector3 p) const;
    /// Affine transform of a point (ignores the projective row).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 transpose() const;
    /// The inverse, or the zero matrix when singular.
    Matrix4x4 inverse() const;
    float determinant() const;
    Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    bool operator==(const Matrix4x4&) const = default;
};

}  // namespace hd
