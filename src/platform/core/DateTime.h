#pragma once
#include <cstdint>

namespace hd {

/// Wall-clock dates as ticks: 100-nanosecond units since 0001-01-01 00:00 in local time, the unit
/// the game stores.
class DateTime {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    /// Ticks of 1970-01-01 00:00.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    /// The local date and time now (or the fixed time a test has set).
    static std::int64_t NowTicks();
    /// Local ticks of a moment given as UTC nanoseconds since 1970 (the local offset of that moment).
    static std::int64_t LocalTicksFromUnixNanos(std::int64_t unix_nanos);
    /// Fixes NowTicks (tests); 0 goes back to the clock.
    static void SetFixedNowTicks(std::int64_t ticks);
};

}  // namespace hd
