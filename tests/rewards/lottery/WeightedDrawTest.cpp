#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "platform/core/Random.h"
#include "rewards/lottery/WeightedDraw.h"

namespace {

// For every r in [0, S], the index it picks, tallied.
std::vector<int> Tally(const std::vector<int>& weights) {
    std::vector<int> counts(weights.empty() ? 1 : weights.size(), 0);
    for (long long r = 0; r <= WeightedDraw::Sum(weights); ++r)
        ++counts[static_cast<std::size_t>(WeightedDraw::Pick(weights, r))];
    return counts;
}

TEST(WeightedDrawTest, EachRPicksAsTheTablesOfTheScreensSay) {
    struct Case {
        std::vector<int> weights;
        std::vector<int> outcomes;  // of the S + 1 values of r, how many pick each index
    };
    const Case cases[] = {
        {{50, 30, 20}, {51, 30, 20}},                // the spin's example
        {{0, 10}, {0, 11}},                          // a zero weight never wins
        {{50, 20, 15, 10}, {51, 20, 15, 10}},        // the chest lottery
        {{50, 20, 15, 10, 5}, {51, 20, 15, 10, 5}},  // the gift lottery
        {{-5, 0, 7, 3}, {0, 0, 8, 3}},               // negative weights count as 0
        {{0, 0, 0}, {1, 0, 0}},                      // nothing positive: index 0
        {{-1, -9}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.weights));
        EXPECT_EQ(Tally(c.weights), c.outcomes);
    }
    // The ranges of r, as written for the chest: 25 coins for r 45..95, 200 coins for r 0..9.
    const std::vector<int> chest{50, 20, 15, 10};
    EXPECT_EQ(WeightedDraw::Pick(chest, 45), 0);
    EXPECT_EQ(WeightedDraw::Pick(chest, 44), 1);
    EXPECT_EQ(WeightedDraw::Pick(chest, 24), 2);
    EXPECT_EQ(WeightedDraw::Pick(chest, 9), 3);
}

TEST(WeightedDrawTest, DrawsFollowTheWeightsOverManyTrials) {
    hd::Random::InitState(77);
    const std::vector<int> weights{30, 20, 25, 10, 12, 3};  // the shipped wheel
    constexpr int kTrials = 101'000;
    std::vector<int> counts(weights.size(), 0);
    for (int i = 0; i < kTrials; ++i) ++counts[static_cast<std::size_t>(WeightedDraw::Draw(weights))];
    const double total = static_cast<double>(WeightedDraw::Sum(weights) + 1);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double expected = (weights[i] + (i == 0 ? 1 : 0)) / total * kTrials;
        // Seeded, so the figure is fixed; the bound is five standard deviations.
        EXPECT_NEAR(counts[i], expected, 5.0 * std::sqrt(expected)) << "segment " << i;
    }
}

TEST(WeightedDrawTest, EmptyZeroAndHugeTablesNeverFail) {
    EXPECT_EQ(WeightedDraw::Draw({}), 0);
    const std::vector<int> zeros{0, 0, 0, 0};
    for (int i = 0; i < 50; ++i) EXPECT_EQ(WeightedDraw::Draw(zeros), 0);
    // Weights adding up past an int still draw every entry.
    const std::vector<int> huge{INT_MAX, INT_MAX, INT_MAX};
    EXPECT_EQ(WeightedDraw::Sum(huge), 3LL * INT_MAX);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i) ++seen[static_cast<std::size_t>(WeightedDraw::Draw(huge))];
    for (int s : seen) EXPECT_GT(s, 50);
}

}  // namespace
