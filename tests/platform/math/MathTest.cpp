/*
 * Pins down the conventions of the vector, quaternion, scalar and matrix helpers with small cases
 * whose answers can be worked out by hand. Rotations are mostly checked by turning an axis vector
 * and comparing where it lands, or against a second way of building the same rotation. Degenerate
 * input, such as zero vectors and empty ranges, has a defined result here that callers can rely
 * on.
 */
#include <gtest/gtest.h>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"

using namespace hd;

namespace {

// The tolerance is absolute and applies to each component on its own, not to the length of the
// difference.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation: q and -q are equal rotations.
void ExpectSameRotation(Quaternion a, Quaternion b) { EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-4f); }

}  // namespace

TEST(QuaternionTest, PositiveYawTurnsForwardTowardRight) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(0, -90, 0) * Vector3::forward(), Vector3::left());
    // Positive pitch about x tips forward down; positive roll about z turns up toward left.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::up(), Vector3::left());
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(30, 60, 45);
    // A quaternion product applies its right factor first, so this rolls 45 about forward, then
    // pitches 30 about right, then yaws 60 about up.
    Quaternion composed = Quaternion::AngleAxis(60, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                          Quaternion::AngleAxis(45, Vector3::forward());
    ExpectSameRotation(q, composed);
    ExpectNear(q.eulerAngles(), {30, 60, 45}, 1e-3f);
    // Angles come back wrapped into one turn: -10 reads as 350 and 370 as 10.
    ExpectNear(Quaternion::Euler(-10, 370, 0).eulerAngles(), {350, 10, 0}, 1e-3f);
}

TEST(QuaternionTest, LookRotationPointsForwardAlongTheDirection) {
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::LookRotation(Vector3::back()), Quaternion::Euler(0, 180, 0));
    Vector3 dir = Vector3(1, 2, 3).normalized();
    Quaternion q = Quaternion::LookRotation(dir);
    ExpectNear(q * Vector3::forward(), dir);
    EXPECT_GT((q * Vector3::up()).y, 0.0f);  // stays upright
    // A zero direction gives no heading, so the result is the identity.
    ExpectSameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Looking straight up leaves the roll about the view direction open, so only forward is
    // checked.
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
}

TEST(QuaternionTest, InterpolationAndTurning) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);  // clamped
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.0f), a);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 30.0f), Quaternion::Euler(0, 30, 0));
    // The step of 200 degrees exceeds the 90 between the two, and the turn stops at b instead of
    // passing it.
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 200.0f), b);
    ExpectNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::up()) * Vector3::forward(), Vector3::up());
    ExpectNear(Quaternion::Inverse(b) * (b * Vector3(1, 2, 3)), {1, 2, 3});
}

TEST(VectorTest, AnglesAndInterpolation) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3(1, 0, 1)), 45.0f, 1e-4f);
    // A zero vector has no direction; the angle is exactly 0, not NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::right()), 0.0f);
    // The sign follows the axis: forward to right is positive about up, as a positive yaw is.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
    ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), {10, 0, 0});
    ExpectNear(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 1.5f), {15, 0, 0});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
}

TEST(MathfTest, ScalarHelpers) {
    EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0.0f);
    // The range from 2 to 2 is empty, and dividing by its width would give no number; the result
    // is 0.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    // The shorter way round is taken: 10 - 350 = -340, which is 20 after adding a full turn.
    EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-4f);
    EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20.0f, 1e-4f);
    EXPECT_NEAR(Mathf::Repeat(-1, 360), 359.0f, 1e-4f);
    // The value climbs to 2, then comes back: 3 is one past the top, giving 1.
    EXPECT_NEAR(Mathf::PingPong(3, 2), 1.0f, 1e-4f);
    EXPECT_NEAR(Mathf::SmoothStep(0, 1, 0.5f), 0.5f, 1e-6f);
    // The expected value is 3t^2 - 2t^3 at t = 0.25, or 0.15625.
    EXPECT_NEAR(Mathf::SmoothStep(0, 1, 0.25f), 3 * 0.0625f - 2 * 0.015625f, 1e-6f);
    // Ties go to the even neighbour, so 2.5 goes down and 3.5 goes up.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
}

TEST(Matrix4x4Test, TrsInverseAndProjection) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scale comes first, then rotation, then translation: (0,0,1) becomes (0,0,2), turns to
    // (2,0,0) and moves to (3,2,3).
    ExpectNear(m.MultiplyPoint3x4(Vector3::forward()), {3, 2, 3});
    ExpectNear(m.inverse().MultiplyPoint3x4({3, 2, 3}), Vector3::forward());
    // Rotation leaves volume alone, so the determinant is the scales' product, 2 * 2 * 2.
    EXPECT_NEAR(m.determinant(), 8.0f, 1e-4f);
    Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 100);
    // The view looks along -z, and depth maps to -1 at the near plane and 1 at the far one.
    ExpectNear(p.MultiplyPoint({0, 0, -1}), {0, 0, -1});   // near plane
    ExpectNear(p.MultiplyPoint({0, 0, -100}), {0, 0, 1});  // far plane
    ExpectNear(p.MultiplyPoint({1, 1, -1}), {1, 1, -1});   // 90 degrees: the edge of the view
    Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10);
    // The right, top, far corner of the volume maps to the corner (1,1,1).
    ExpectNear(o.MultiplyPoint({2, 1, -10}), {1, 1, 1});
}
