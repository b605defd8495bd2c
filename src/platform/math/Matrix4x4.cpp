/*
 * Builds and applies 4x4 transforms for column vectors: in a product the right-hand matrix acts
 * first. The flat array m is column by column, so m[12] to m[14] are the translation, the same
 * elements as (0, 3) to (2, 3). Several builders write only some elements and need a
 * default-constructed matrix to be all zeros. The determinant and the inverse share one set of 2x2
 * minors, so the two agree on when a matrix is singular.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace hd {

Matrix4x4 Matrix4x4::identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r = identity();
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Expects a unit quaternion; another length would add scale or skew, as nothing is normalised
// here. A quarter turn about z (z = w = 0.7071) gives zz = wz = 1, so the first column is (0, 1,
// 0) and x turns to y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
    float xx = q.x * x, yy = q.y * y, zz = q.z * z;
    float xy = q.x * y, xz = q.x * z, yz = q.y * z;
    float wx = q.w * x, wy = q.w * y, wz = q.w * z;
    Matrix4x4 r;
    r(0, 0) = 1.0f - (yy + zz);
    r(1, 0) = xy + wz;
    r(2, 0) = xz - wy;
    r(0, 1) = xy - wz;
    r(1, 1) = 1.0f - (xx + zz);
    r(2, 1) = yz + wx;
    r(0, 2) = xz + wy;
    r(1, 2) = yz - wx;
    r(2, 2) = 1.0f - (xx + yy);
    r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    r.m[15] = 1.0f;
    return r;
}

// Equals Translate(t) * Rotate(q) * Scale(s) without the two full products: scaling on the right
// multiplies each rotation column by one factor. A point is therefore scaled, then rotated, then
// moved.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// The field of view is the vertical one, and aspect is width over height. The camera looks down
// -z, and depth lands in [-1, 1] after the divide by w. With near 1 and far 3, the z terms are -2
// and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fov_degrees, float aspect, float z_near, float z_far) {
    float f = 1.0f / std::tan(fov_degrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (z_far + z_near) / (z_near - z_far);
    r(2, 3) = 2.0f * z_far * z_near / (z_near - z_far);
    // Puts -z in w, so the later divide shrinks things with distance.
    r(3, 2) = -1.0f;
    return r;
}

// Maps the box to [-1, 1] on each axis and leaves w at 1. Near and far are distances along -z,
// hence the negative z scale. Each pair of bounds must differ, since their difference is a
// divisor.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float z_near, float z_far) {
    Matrix4x4 r = identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (z_far - z_near);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(z_far + z_near) / (z_far - z_near);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    Vector4 r;
    for (int row = 0; row < 4; ++row)
        r[row] = (*this)(row, 0) * v.x + (*this)(row, 1) * v.y + (*this)(row, 2) * v.z + (*this)(row, 3) * v.w;
    return r;
}

// Does the full projective transform with the divide by w. When w is 0 the factor becomes 0
// instead of infinity, so finite input gives the zero vector.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    float w = r.w != 0.0f ? 1.0f / r.w : 0.0f;
    return {r.x * w, r.y * w, r.z * w};
}

// Skips the bottom row and the divide, so it matches MultiplyPoint only when that row is (0, 0, 0,
// 1), as TRS leaves it; not for Perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out the translation column, for directions and offsets.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r(c, row) = (*this)(row, c);
    return r;
}

namespace {

// The 2x2 sub-determinants that both the determinant and the inverse are built from.
struct Minors {
    // b00 to b05 come from the first two columns, b06 to b11 from the last two. Keep this order:
    // inverse() unpacks the members by position.
    float b00, b01, b02, b03, b04, b05, b06, b07, b08, b09, b10, b11;
    explicit Minors(const std::array<float, 16>& a)
        : b00(a[0] * a[5] - a[1] * a[4]),
          b01(a[0] * a[6] - a[2] * a[4]),
          b02(a[0] * a[7] - a[3] * a[4]),
          b03(a[1] * a[6] - a[2] * a[5]),
          b04(a[1] * a[7] - a[3] * a[5]),
          b05(a[2] * a[7] - a[3] * a[6]),
          b06(a[8] * a[13] - a[9] * a[12]),
          b07(a[8] * a[14] - a[10] * a[12]),
          b08(a[8] * a[15] - a[11] * a[12]),
          b09(a[9] * a[14] - a[10] * a[13]),
          b10(a[9] * a[15] - a[11] * a[13]),
          b11(a[10] * a[15] - a[11] * a[14]) {}
    // Laplace expansion: each minor of the first two columns times the one of the last two that
    // uses the other two rows.
    float determinant() const { return b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06; }
};

}  // namespace

float Matrix4x4::determinant() const { return Minors(m).determinant(); }

Matrix4x4 Matrix4x4::inverse() const {
    const auto& a = m;
    const Minors n(a);
    const auto [b00, b01, b02, b03, b04, b05, b06, b07, b08, b09, b10, b11] = n;
    float det = n.determinant();
    Matrix4x4 r;
    // Only an exact 0 counts as singular, and the result is then the default-constructed matrix.
    if (det == 0.0f) return r;
    float inv = 1.0f / det;
    // Each element is a cofactor, already transposed, over the determinant. For a diagonal of 2,
    // 4, 5, 1, b11 is 5 and det 40, so m[0] is 4 * 5 / 40 = 0.5.
    r.m[0] = (a[5] * b11 - a[6] * b10 + a[7] * b09) * inv;
    r.m[1] = (a[2] * b10 - a[1] * b11 - a[3] * b09) * inv;
    r.m[2] = (a[13] * b05 - a[14] * b04 + a[15] * b03) * inv;
    r.m[3] = (a[10] * b04 - a[9] * b05 - a[11] * b03) * inv;
    r.m[4] = (a[6] * b08 - a[4] * b11 - a[7] * b07) * inv;
    r.m[5] = (a[0] * b11 - a[2] * b08 + a[3] * b07) * inv;
    r.m[6] = (a[14] * b02 - a[12] * b05 - a[15] * b01) * inv;
    r.m[7] = (a[8] * b05 - a[10] * b02 + a[11] * b01) * inv;
    r.m[8] = (a[4] * b10 - a[5] * b08 + a[7] * b06) * inv;
    r.m[9] = (a[1] * b08 - a[0] * b10 - a[3] * b06) * inv;
    r.m[10] = (a[12] * b04 - a[13] * b02 + a[15] * b00) * inv;
    r.m[11] = (a[9] * b02 - a[8] * b04 - a[11] * b00) * inv;
    r.m[12] = (a[5] * b07 - a[4] * b09 - a[6] * b06) * inv;
    r.m[13] = (a[0] * b09 - a[1] * b07 + a[2] * b06) * inv;
    r.m[14] = (a[13] * b01 - a[12] * b03 - a[14] * b00) * inv;
    r.m[15] = (a[8] * b03 - a[9] * b01 + a[10] * b00) * inv;
    return r;
}

}  // namespace hd
