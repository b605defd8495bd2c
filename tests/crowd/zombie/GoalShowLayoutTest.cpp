// The goal show's line-up: arcs of eleven with the defaults, and a shuffle in which every order is
// equally likely.
#include "crowd/zombie/GoalShowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

using hd::Vector3;

namespace {

Vector3 At(float r, float theta) {
    return {r * std::sin(theta), 0.5f, -r * std::cos(theta)};
}

TEST(GoalShowLayoutTest, ArcsOfElevenWithTheDefaults) {
    const GoalShowLayout layout;
    EXPECT_EQ(layout.ArcCount(), 11) << "1 / 0.1 is 10 in float";
    const struct {
        int i;
        float r, theta;
    } places[] = {
        {0, 5.0f, -0.5f},                        // the first arc starts at the left edge, 5 m out
        {1, 5.5f, -0.4f},                        // every other zombie half a step out
        {10, 5.0f, 0.5f},                        // and ends at the right edge
        {11, 5.5f, -0.475f},                     // the second arc: a quarter step over, half a step out
        {12, 6.0f, -0.375f}, {22, 6.0f, -0.5f},  // the third arc is not shifted
    };
    for (const auto& p : places) {
        const Vector3 got = layout.LocalPosition(p.i), want = At(p.r, p.theta);
        EXPECT_LT((got - want).magnitude(), 1e-5f) << "zombie " << p.i;
    }
    EXPECT_EQ((GoalShowLayout{0.25f, 0.5f, 0.1f}.ArcCount()), 3);
    for (float spacing : {0.0f, -0.1f, NAN}) EXPECT_EQ((GoalShowLayout{1.0f, 0.5f, spacing}.ArcCount()), 1);
}

TEST(GoalShowLayoutTest, TheShuffleMakesEveryOrderEquallyLikely) {
    hd::RandomStream random(7);
    std::map<std::array<int, 3>, int> seen;
    constexpr int kDraws = 60000;
    for (int draw = 0; draw < kDraws; ++draw) {
        std::array<int, 3> order{0, 1, 2};
        GoalShowLayout::Shuffle(std::span<int>(order), random);
        ++seen[order];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, kDraws / 6, kDraws / 6 * 0.05);

    // A long list keeps its members.
    std::array<int, 500> crowd;
    std::iota(crowd.begin(), crowd.end(), 0);
    GoalShowLayout::Shuffle(std::span<int>(crowd), random);
    std::array<int, 500> sorted = crowd;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 500; ++i) EXPECT_EQ(sorted[i], i);
    EXPECT_NE(crowd[0] + crowd[1] * 500, 1 * 500) << "it moved something";
}

}  // namespace
