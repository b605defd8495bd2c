/*
 * Turns the system clock into local ticks, unless a nonzero fixed time overrides it.
 */
#include "platform/core/DateTime.h"

#include <chrono>
#include <ctime>

#include "platform/core/ProcessState.h"

namespace hd {
namespace {
std::int64_t g_fixed_now = 0;
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/core/DateTime", [] { g_fixed_now = 0; });
}

std::int64_t DateTime::LocalTicksFromUnixNanos(std::int64_t unix_nanos) {
    const std::time_t seconds = static_cast<std::time_t>(unix_nanos / 1'000'000'000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // 100 ns make one tick: 1'000'000'000 ns at an offset of +3600 s gives 10'000'000 +
    // 36'000'000'000 ticks past kUnixEpochTicks. The offset is the one in force at that moment,
    // daylight saving included.
    return kUnixEpochTicks + unix_nanos / 100 + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

std::int64_t DateTime::NowTicks() {
    if (g_fixed_now) return g_fixed_now;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return LocalTicksFromUnixNanos(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

void DateTime::SetFixedNowTicks(std::int64_t ticks) {
    g_fixed_now = ticks;
}

}  // namespace hd
