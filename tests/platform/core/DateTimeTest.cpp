/*
 * Checks the conversion from Unix time to local ticks in several time zones, and the current time
 * both running and fixed. The zone is a process-wide environment setting, so the fixture records
 * it before each test and restores it afterwards.
 */
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Remembers whether TZ was set at all, because unset and set to an empty string are
        // different states to restore. The value is copied, since later changes to the environment
        // may invalidate the pointer.
        _had_tz = tz != nullptr;
        if (tz) _tz = tz;
    }
    void TearDown() override {
        if (_had_tz)
            ::setenv("TZ", _tz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    static void UseZone(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    bool _had_tz = false;
    std::string _tz;
};

TEST_F(DateTimeTest, TicksCountFromYearOneInLocalTime) {
    constexpr std::int64_t kHour = 3600 * hd::DateTime::kTicksPerSecond;
    // 2024-03-01 12:34:56.789 UTC: 1709296496 seconds after 1970.
    const std::int64_t nanos = 1709296496'789'000'000;
    const std::int64_t utc_ticks = 638'448'932'967'890'000;
    struct Case {
        const char* zone;
        std::int64_t offset;
    } cases[] = {{"UTC0", 0}, {"JST-9", 9 * kHour}, {"EST5", -5 * kHour}};
    for (const Case& c : cases) {
        UseZone(c.zone);
        EXPECT_EQ(hd::DateTime::LocalTicksFromUnixNanos(0), hd::DateTime::kUnixEpochTicks + c.offset)
            << c.zone;
        EXPECT_EQ(hd::DateTime::LocalTicksFromUnixNanos(nanos), utc_ticks + c.offset) << c.zone;
    }
}

TEST_F(DateTimeTest, NowFollowsTheClockUnlessFixed) {
    UseZone("UTC0");
    const std::int64_t expected =
        hd::DateTime::kUnixEpochTicks +
        static_cast<std::int64_t>(std::time(nullptr)) * hd::DateTime::kTicksPerSecond;
    // The expected value has whole seconds only, and the clock moves between the two readings, so
    // five seconds of difference are allowed.
    EXPECT_NEAR(static_cast<double>(hd::DateTime::NowTicks()), static_cast<double>(expected),
                5.0 * hd::DateTime::kTicksPerSecond);
    hd::DateTime::SetFixedNowTicks(123);
    EXPECT_EQ(hd::DateTime::NowTicks(), 123);
}

}  // namespace
