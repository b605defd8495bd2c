/*
 * Checks the game clock and the random generator. The clock tests attach a StepCounter, run
 * simulated time through the fixture and compare its counts with the time that passed. The random
 * tests seed their own streams and need no scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "SceneFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

using namespace hd;

namespace {

class StepCounter : public ComponentT<StepCounter> {
public:
    int fixed = 0, frames = 0;
    float fixed_delta_seen = 0.0f;
    void FixedUpdate() override {
        ++fixed;
        // Within a fixed step deltaTime gives the step length, 0.02 s, while after the frame it
        // gives the frame's 1/30 s.
        fixed_delta_seen = Time::deltaTime();
        EXPECT_TRUE(Time::inFixedTimeStep());
    }
    void Update() override { ++frames; }
};

class ClockTest : public SceneFixture {};

}  // namespace

TEST_F(ClockTest, VirtualFramesAdvanceOneTargetIntervalAndFixedStepsKeepUp) {
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    Simulate(2.0);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 2.0f, 1e-4f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-4f);
    EXPECT_EQ(counter->frames, 60);
    // Steps do not divide evenly into frames: the remainder carries over, so frames run 1, 2, 2
    // steps in turn, 5 per 3 frames and 100 in 60.
    EXPECT_EQ(counter->fixed, 100);  // 0.02 s steps
    EXPECT_FLOAT_EQ(counter->fixed_delta_seen, 0.02f);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 30.0f, 1e-6f);
}

TEST_F(ClockTest, TimeScaleSlowsGameTimeButNotRealTime) {
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    Time::setTimeScale(0.0f);
    Simulate(1.0);
    EXPECT_EQ(counter->fixed, 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4f);
    Time::setTimeScale(2.0f);
    Simulate(1.0);
    // The first second added nothing at scale 0; the next counts double, giving 2 s of game time
    // and 2 / 0.02 = 100 steps.
    EXPECT_NEAR(Time::time(), 2.0f, 1e-4f);
    EXPECT_EQ(counter->fixed, 100);
}

TEST_F(ClockTest, LongFramesAreCutAndCatchUpIsBounded) {
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    engine().Frame(5.0, 5.0);  // a five-second stall
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6f);
    EXPECT_LE(counter->fixed, Engine::kMaxFixedStepsPerFrame);
}

TEST(RandomTest, RangesAndDeterminism) {
    RandomStream a(42), b(42), c(43);
    std::set<int> seen;
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        int v = a.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        EXPECT_EQ(v, b.Range(3, 7));
        differs |= c.Range(3, 7) != v;
        float f = a.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // Keeps b in step with a, which has just drawn a float; otherwise the next integers would
        // differ.
        b.Range(-1.0f, 1.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        int v = a.Range(7, 3);  // reversed bounds: (3, 7]
        EXPECT_GT(v, 3);
        EXPECT_LE(v, 7);
    }
    // The float range reaches both ends.
    RandomStream d(1);
    float lo = 1.0f, hi = 0.0f;
    // The exact ends are rare, so the loop draws until both have turned up, giving up after 20
    // million.
    for (int i = 0; i < 20000000 && (lo > 0.0f || hi < 1.0f); ++i) {
        float v = d.value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
}

TEST(RandomTest, KnownSequenceIsStable) {
    // Recorded runs replay only if the generator never changes: these values come from an
    // independent implementation of the same xorshift128 and seed expansion.
    RandomStream zero(0);
    EXPECT_EQ(zero.NextUInt(), 1900725526u);
    RandomStream seven(7);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) draws.push_back(seven.Range(0, 1000));
    EXPECT_EQ(draws, (std::vector<int>{360, 56, 423, 768, 428}));
}
