// The race's pure rules: the leader, the bonus timer, the congratulation line and the payout.
#include <gtest/gtest.h>

#include <vector>

#include "level/driver/InGameRules.h"

namespace {

TEST(InGameRulesTest, TheLeaderIsTheFurthestWithTiesToTheEarlierRunner) {
    struct Case {
        std::vector<float> progress;
        int leader;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0},  // everyone at the start: the player leads
        {{0.0f, 0.3f, 0.3f, 0.1f}, 1},  // a tie goes to the earlier runner
        {{0.5f, 0.5f, 0.2f, 0.1f}, 0},  // the player ties the first computer runner
        {{0.1f, 0.2f, 0.3f, 0.9f}, 3},
        {{0.4f}, 0},  // a bonus stage: the player alone
        {{}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(InGameRules::LeaderIndex(c.progress), c.leader);
}

TEST(InGameRulesTest, TheBonusTimerShowsSecondsThenTenthsInTheDangerColour) {
    struct Case {
        float remaining;
        const char* text;
        bool danger;
    };
    const Case cases[] = {
        {30.0f, "30", false}, {12.3f, "12", false},  {12.5f, "13", false},
        {10.0f, "10", false}, {9.99f, "10.0", true}, {9.46f, "9.5", true},
        {0.05f, "0.1", true}, {0.0f, "0.0", true},   {-0.02f, "0.0", true},
    };
    for (const Case& c : cases) {
        const InGameRules::TimerText timer = InGameRules::BonusTimer(c.remaining);
        EXPECT_EQ(timer.text, c.text) << c.remaining;
        EXPECT_EQ(timer.danger, c.danger) << c.remaining;
    }
}

TEST(InGameRulesTest, ADrawnLineNeverRepeatsTheLastOneAndStaysInItsRange) {
    for (int drawn = InGameRules::kFlavorFirst; drawn <= InGameRules::kFlavorLast; ++drawn) {
        const int id = InGameRules::FlavorId(-1, drawn, drawn);
        EXPECT_NE(id, drawn);
        EXPECT_GE(id, InGameRules::kFlavorFirst);
        EXPECT_LE(id, InGameRules::kFlavorLast);
        EXPECT_EQ(InGameRules::FlavorId(-1, drawn, drawn == 130 ? 131 : 130), drawn);
    }
    // The shift is seven within the range, wrapping at its top.
    EXPECT_EQ(InGameRules::FlavorId(-1, 120, 120), 127);
    EXPECT_EQ(InGameRules::FlavorId(-1, 133, 133), 140);
    EXPECT_EQ(InGameRules::FlavorId(-1, 134, 134), 120);
    EXPECT_EQ(InGameRules::FlavorId(-1, 140, 140), 126);
}

TEST(InGameRulesTest, TheFixedBonusLineIsShownAfterItselfToo) {
    EXPECT_EQ(InGameRules::FlavorId(InGameRules::kBonusFlavor, 125, InGameRules::kBonusFlavor), 107);
    EXPECT_EQ(InGameRules::FlavorId(InGameRules::kBonusFlavor, 107, 120), 107);
}

TEST(InGameRulesTest, TheStageShareOfTheRewardIsTruncated) {
    EXPECT_EQ(InGameRules::ResultCoins(0, 1.0f, 200), 200);
    EXPECT_EQ(InGameRules::ResultCoins(7, 1.5f, 200), 307);
    EXPECT_EQ(InGameRules::ResultCoins(3, 0.333f, 200), 69);  // 66.6 -> 66
    EXPECT_EQ(InGameRules::ResultCoins(5, 0.0f, 200), 5);
    // Table decimals that a float holds a little short: 1.05 × 200 is 210, not 209.
    EXPECT_EQ(InGameRules::ResultCoins(11, 1.05f, 200), 221);
    EXPECT_EQ(InGameRules::ResultCoins(17, 1.06f, 200), 229);
    EXPECT_EQ(InGameRules::ResultCoins(0, 1.15f, 200), 230);
}

}  // namespace
