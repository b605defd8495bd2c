/*
 * Checks the bird simulation on its own and then the component that draws it. The simulation tests
 * set a flock up with Init, advance it with Step on a job system and look at the resulting birds,
 * either byte by byte or against the flock's settings. Init comes before the first Step and fixes
 * the starting state through its seed. The component test runs whole frames in a scene instead and
 * reads the renderer's counters.
 */
#include "crowd/effect/BirdFlock.h"

#include <gtest/gtest.h>

#include <cstring>

#include "SceneFixture.h"
#include "crowd/effect/FlyingBirds.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

using hd::Vector3;

namespace {

// Steps a flock of `count` birds with `threads` threads (the caller among them) along a moving target.
BirdFlock Fly(int count, int threads, int steps) {
    // The calling thread does its share, so one thread means a job system with no workers and
    // eight means seven.
    hd::JobSystem jobs(threads - 1);
    BirdFlock flock;
    flock.Init(count, 7, {0, 20, 0}, {});
    // The target moves 0.1 along x per step, so after 300 steps it was last at 299 * 0.1 = 29.9.
    for (int i = 0; i < steps; ++i) flock.Step(1.0f / 30.0f, Vector3(i * 0.1f, 20.0f, 0.0f), jobs);
    return flock;
}

}  // namespace

// Raw bytes are compared without a tolerance, so a result that depends on how the work was split
// among threads would show even in the last bit.
TEST(BirdFlockTest, SameBitsOnOneAndEightThreads) {
    const BirdFlock one = Fly(96, 1, 90), eight = Fly(96, 8, 90);
    ASSERT_EQ(one.count(), 96);
    EXPECT_EQ(std::memcmp(one.birds().data(), eight.birds().data(), one.birds().size_bytes()), 0);
    // Not trivially equal: the birds have moved from where they started.
    BirdFlock start;
    // The same count and seed give the state both flights began with.
    start.Init(96, 7, {0, 20, 0}, {});
    EXPECT_NE(std::memcmp(one.birds().data(), start.birds().data(), one.birds().size_bytes()), 0);
}

TEST(BirdFlockTest, BirdsCircleTheTargetApartAndWithinTheLimits) {
    const BirdFlock flock = Fly(96, 4, 300);  // ten seconds
    // The target of the last step in Fly, where i is 299.
    const Vector3 target(29.9f, 20.0f, 0.0f);
    float mean = 0.0f, nearest = 1e9f;
    for (int i = 0; i < flock.count(); ++i) {
        const BirdFlock::Bird& b = flock.birds()[i];
        EXPECT_LE(b.vel.magnitude(), flock.settings().maxSpeed + 1e-3f);
        mean += Vector3::Distance(b.pos, target) / flock.count();
        // Comparing each bird only with those before it covers every pair once.
        for (int k = 0; k < i; ++k) nearest = std::min(nearest, Vector3::Distance(b.pos, flock.birds()[k].pos));
        // A bird looks where it flies.
        EXPECT_GT(Vector3::Dot(b.rot * Vector3::forward(), b.vel.normalized()), 0.99f);
    }
    const float ring = flock.settings().targetSize;
    EXPECT_GT(mean, 0.3f * ring) << "they spread round the target";
    EXPECT_LT(mean, 1.6f * ring) << "they keep to it";
    EXPECT_GT(nearest, 0.05f) << "no two birds in one place";
}

TEST(BirdFlockTest, NoTimeNoMove) {
    hd::JobSystem jobs(0);
    BirdFlock flock;
    flock.Init(8, 3, {}, {});
    // A copy, since a reference into the flock would change along with it and the comparison could
    // not fail.
    const BirdFlock::Bird before = flock.birds()[0];
    flock.Step(0.0f, {}, jobs);
    EXPECT_EQ(std::memcmp(&before, &flock.birds()[0], sizeof before), 0);
}

class FlyingBirdsTest : public SceneFixture {};

TEST_F(FlyingBirdsTest, DrawsTheWholeFlockInOneCallAndBringsADriftingTargetHome) {
    auto* cam = hd::GameObject::Create("MainCamera");
    cam->AddComponent<hd::Camera>();
    auto* birds_go = hd::GameObject::Create("Birds");
    auto* anchor = hd::GameObject::Create("Anchor", birds_go->transform());
    auto* birds = birds_go->AddComponent<FlyingBirds>();
    birds->numBirds = 40;
    birds->targetSource = anchor->transform();
    Frame(3);
    EXPECT_EQ(birds->flock().count(), 40);
    const auto& stats = renderer().stats();
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.instances, 40);

    // One unit past the limit puts the anchor back to its origin and clears its rotation; half a
    // unit inside the limit, further down, it stays where it is.
    anchor->transform()->setLocalPosition({0, 0, FlyingBirds::kMaxDrift + 1.0f});
    anchor->transform()->setLocalRotation(hd::Quaternion::Euler(0, 40, 0));
    Frame();
    EXPECT_EQ(anchor->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(anchor->transform()->localRotation(), hd::Quaternion::identity());
    anchor->transform()->setLocalPosition({0, 0, FlyingBirds::kMaxDrift - 0.5f});
    Frame();
    EXPECT_EQ(anchor->transform()->localPosition(), Vector3(0, 0, FlyingBirds::kMaxDrift - 0.5f)) << "within reach";
}
