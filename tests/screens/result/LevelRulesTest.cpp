// The rules of a level's end in the progress record: the settlement, a changed level count, the
// interstitial rhythm, the failure percentage and the player's name.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "data/save/SystemSaveData.h"
#include "level/settings/GameConstant.h"
#include "screens/result/InterstitialPacing.h"
#include "screens/result/LevelSettlement.h"
#include "screens/result/Menu_LevelFailed.h"
#include "screens/title/Menu_Title.h"
#include "screens/title/PlayerName.h"

namespace {

void UseLevelCount(int count) {
    auto settings = std::make_shared<GameSettings>();
    settings->PlayerLevelMax = count;
    GameConstant::SetSettings(settings);
}

TEST(LevelRulesTest, SettlingAdvancesWrapsAfterTheLastLevelAndMarksABonusPlayed) {
    struct Case {
        int stage, bonus_played, bonus_count, all_cleared;
        bool cleared;
        int want_stage, want_bonus_played, want_bonus_count, want_all_cleared;
    } cases[] = {
        {5, 4, 1, 0, true, 6, 4, 1, 0},          // a normal win
        {99, 96, 24, 0, true, 10, 96, 24, 99},   // the last level: all cleared, on from 10
        {10, 96, 24, 99, true, 11, 96, 24, 99},  // after that play goes on
        {8, 4, 1, 0, false, 8, 8, 2, 0},         // a bonus level played: the normal 8 follows
        {8, 8, 2, 0, false, 8, 8, 2, 0},         // not a bonus level any more: nothing
        {6, 4, 1, 0, false, 6, 4, 1, 0},         // a normal level not cleared
        {INT_MAX, 0, 0, 0, true, 10, 0, 0, 99},  // an edited stage cannot overflow
    };
    for (const Case& c : cases) {
        SystemSaveData r;
        r.stage = c.stage;
        r.bonusPlayedLevel = c.bonus_played;
        r.bonusPlayCount = c.bonus_count;
        r.allClearedLevel = c.all_cleared;
        LevelSettlement::Settle(r, c.cleared);
        EXPECT_EQ(r.stage, c.want_stage) << c.stage;
        EXPECT_EQ(r.bonusPlayedLevel, c.want_bonus_played) << c.stage;
        EXPECT_EQ(r.bonusPlayCount, c.want_bonus_count) << c.stage;
        EXPECT_EQ(r.allClearedLevel, c.want_all_cleared) << c.stage;
    }
}

TEST(LevelRulesTest, AChangedLevelCountContinuesAfterTheLevelsClearedBefore) {
    struct Case {
        int level_count, all_cleared, stage, want_stage, want_all_cleared;
    } cases[] = {
        {120, 99, 10, 100, 0},  // more levels shipped: on to the first new one
        {99, 99, 12, 12, 99},   // the same count: nothing changes
        {99, 0, 12, 12, 0},     // never all cleared
        {50, 99, 12, 50, 0},    // fewer levels: the last one, not a level that does not exist
    };
    for (const Case& c : cases) {
        UseLevelCount(c.level_count);
        SystemSaveData r;
        r.allClearedLevel = c.all_cleared;
        r.stage = c.stage;
        LevelSettlement::FollowLevelCount(r);
        EXPECT_EQ(r.stage, c.want_stage) << c.level_count << " " << c.all_cleared;
        EXPECT_EQ(r.allClearedLevel, c.want_all_cleared) << c.level_count << " " << c.all_cleared;
    }
}

TEST(LevelRulesTest, InterstitialsWaitForTheStopLevelThenComeEveryOtherTime) {
    // InterstitialStopLevel is 3.
    struct Case {
        int played_stage, count;
        bool due;
        int count_after;
    } cases[] = {
        {3, 0, false, 0},        // up to the stop level nothing is counted
        {4, 0, true, 1},         // then an even count is due
        {4, 1, false, 2},        // and the next one is not
        {9, -3, true, -2},       // a negative remainder counts as due
        {9, INT_MAX, false, 0},  // the count goes on from 0 instead of overflowing
    };
    for (const Case& c : cases) {
        SystemSaveData r;
        r.interstitialCount = c.count;
        EXPECT_EQ(InterstitialPacing::Next(r, c.played_stage), c.due) << c.played_stage << " " << c.count;
        EXPECT_EQ(r.interstitialCount, c.count_after) << c.played_stage << " " << c.count;
    }
}

TEST(LevelRulesTest, TheFailurePercentageRoundsHalvesToEvenAndStaysInRange) {
    struct Case {
        float progress;
        int percent;
    } cases[] = {{0.495f, 50}, {0.485f, 48}, {0.0f, 0}, {1.0f, 100}, {-0.2f, 0}, {1.7f, 100}, {0.333f, 33}};
    for (const Case& c : cases) EXPECT_EQ(Menu_LevelFailed::Percent(c.progress), c.percent) << c.progress;
    EXPECT_EQ(Menu_LevelFailed::Percent(std::nanf("")), 0);
}

TEST(LevelRulesTest, ANameIsCutByCharactersAndLosesControlCharacters) {
    struct Case {
        std::string typed;
        int max;
        std::string stored;
    } cases[] = {
        {"Dasher", 20, "Dasher"},
        {"abcdefghijklmnopqrstuvwxy", 20, "abcdefghijklmnopqrst"},  // 25 characters: the first 20
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9"},        // two-byte characters, never half of one
        {"\xf0\x9f\xa7\x9f zombie", 3, "\xf0\x9f\xa7\x9f z"},       // a four-byte character counts once
        {"a\nb\tc\x7f"
         "d\xc2\x85"
         "e",
         20, "abcde"},                                     // C0, DEL and C1 controls go
        {"ok\xff\xfe", 20, "ok\xef\xbf\xbd\xef\xbf\xbd"},  // malformed bytes become U+FFFD
        {"\r\n\t", 20, ""},                                // nothing printable: empty
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerName::Clean(c.typed, c.max), c.stored) << c.typed;
}

TEST(LevelRulesTest, TheSpinCountdownAndTheLoginDayReadAsAPlayerExpects) {
    constexpr std::int64_t kSecond = 10'000'000;
    EXPECT_EQ(Menu_Title::FormatCountdown((3 * 3600 + 4 * 60 + 5) * kSecond), "03:04:05");
    EXPECT_EQ(Menu_Title::FormatCountdown(kSecond / 2), "00:00:00");
    EXPECT_EQ(Menu_Title::FormatCountdown(-kSecond), "00:00:00");
    EXPECT_EQ(Menu_Title::FormatCountdown(30LL * 3600 * kSecond), "30:00:00");
    // Ticks count from 0001-01-01 00:00.
    EXPECT_EQ(Menu_Title::DayStamp(0), 10101);
    EXPECT_EQ(Menu_Title::DayStamp(639'337'104'000'000'000), 20261224);
    EXPECT_EQ(Menu_Title::DayStamp(630'822'816'000'000'000 - 1), 19991231);  // just before 2000-01-01
    EXPECT_EQ(Menu_Title::DayStamp(630'822'816'000'000'000 + 59LL * 86400 * kSecond), 20000229);
}

}  // namespace
