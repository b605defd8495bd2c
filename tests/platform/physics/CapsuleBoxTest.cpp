/*
 * Tests the closest point between a segment and a box, first as plain geometry and then through
 * capsules landing on tilted boxes. The geometry is compared with a brute-force walk along random
 * segments and with cases solved by hand. The contact test then runs the physics world and reads
 * the normals recorded by a spy on each capsule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/SegmentBox.h"

using namespace hd;

namespace {

// Squared distance from a point to a box centred on the origin. Only axes on which the point lies
// outside add to it, so a point inside gives 0, and (2,2,0) against half sizes of 1 gives 1 + 1 =
// 2.
float BoxDistance2(const Vector3& p, const Vector3& half) {
    float s = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float out = std::fabs(p[i]) - half[i];
        if (out > 0.0f) s += out * out;
    }
    return s;
}

// The exact piecewise minimum against a dense walk along the segment.
TEST(SegmentBoxClosestTest, MatchesADenseSearchOverRandomSegments) {
    RandomStream rng(11);
    for (int n = 0; n < 1000; ++n) {
        const Vector3 half(rng.Range(0.05f, 3.0f), rng.Range(0.05f, 3.0f), rng.Range(0.05f, 3.0f));
        auto point = [&] { return Vector3(rng.Range(-6.0f, 6.0f), rng.Range(-6.0f, 6.0f), rng.Range(-6.0f, 6.0f)); };
        const Vector3 a = point();
        // Every fourth segment lies along an axis, parallel to faces.
        Vector3 b = point();
        if (n % 4 == 0) b = Vector3(a.x, a.y, b.z);
        // A squared distance can't be negative, so a result that was not written would fail the
        // checks.
        float dist2 = -1.0f;
        const float t = SegmentBoxClosest(a, b, half, dist2);
        ASSERT_GE(t, 0.0f);
        ASSERT_LE(t, 1.0f);
        // The returned position and the distance must describe the same point on the segment.
        EXPECT_NEAR(dist2, BoxDistance2(a + (b - a) * t, half), 1e-4f);
        float dense = BoxDistance2(a, half);
        // A sampled minimum can't be below the true one, so the exact result may exceed it only by
        // rounding.
        for (int k = 1; k <= 2000; ++k) dense = std::min(dense, BoxDistance2(a + (b - a) * (static_cast<float>(k) / 2000.0f), half));
        EXPECT_LE(dist2, dense + 1e-4f) << n;
        // A segment is at most about 20.8 long, so the nearest sample is within about 0.0052 of
        // the closest point. That changes the squared distance by about 0.0104 times the distance,
        // well inside this margin.
        EXPECT_GE(dist2, dense - 0.02f * std::sqrt(dense) - 1e-4f) << n;
    }
}

TEST(SegmentBoxClosestTest, KnownCases) {
    const Vector3 half(1, 1, 1);
    struct Case {
        Vector3 a, b;
        float dist2;
    } cases[] = {
        {{0, 3, 0}, {0, 5, 0}, 4.0f},     // end on, above a face
        {{-4, 2, 0}, {4, 2, 0}, 1.0f},    // parallel to a face, across it
        {{2, 2, 0}, {4, 4, 0}, 2.0f},     // off an edge
        {{0, 0, 0}, {0, 5, 0}, 0.0f},     // starting inside
        {{-3, 0, 2}, {3, 0, -4}, 0.0f},   // crossing the box
        {{3, 3, 3}, {3, 3, 3}, 12.0f},    // a point
    };
    for (const Case& c : cases) {
        float dist2 = -1.0f;
        // The returned position is ignored, because several cases have more than one closest
        // point.
        SegmentBoxClosest(c.a, c.b, half, dist2);
        EXPECT_NEAR(dist2, c.dist2, 1e-5f);
    }
}

class CapsuleBoxContactTest : public PhysicsFixture {};

// Capsules dropped onto boxes tilted by several angles touch with the face's normal.
TEST_F(CapsuleBoxContactTest, TouchesTiltedBoxesWithTheFaceNormal) {
    const float tilts[] = {0.0f, 10.0f, 25.0f, -40.0f};
    std::vector<GameObject*> floors;
    std::vector<ContactSpy*> spies;
    for (int i = 0; i < 4; ++i) {
        // Boxes 8 wide stand 30 apart, so each capsule meets only its own.
        const float x = 30.0f * static_cast<float>(i);
        GameObject* floor = CreateBox("Floor", {x, 0, 0}, {8, 1, 8});
        floor->transform()->setRotation(Quaternion::Euler(0, 0, tilts[i]));
        floors.push_back(floor);
        spies.push_back(CreateCapsule("Capsule", {x, 2.5f, 0})->AddComponent<ContactSpy>());
    }
    Simulate(0.6f);
    for (int i = 0; i < 4; ++i) {
        // The box's own up axis is the normal of its tilted top face, pointing toward the capsule.
        const Vector3 up = floors[static_cast<size_t>(i)]->transform()->up();
        const ContactSpy::Record* touch = spies[static_cast<size_t>(i)]->First(ContactSpy::eKind::Enter);
        ASSERT_NE(touch, nullptr) << tilts[i];
        ASSERT_FALSE(touch->contacts.empty());
        // For unit vectors, a difference of 0.01 is an angle of about 0.6 degrees.
        for (const ContactPoint& c : touch->contacts) EXPECT_LT((c.normal - up).magnitude(), 0.01f) << tilts[i];
        EXPECT_GT(spies[static_cast<size_t>(i)]->Count(ContactSpy::eKind::Stay), 0) << tilts[i];
    }
}

}  // namespace
