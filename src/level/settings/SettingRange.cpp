/*
 * Words a range for error reports from whichever bounds are finite, so kPositive reads "above 0"
 * and kAny "any value".
 */
#include "level/settings/SettingRange.h"

#include <cmath>

std::string SettingRange::Describe() const {
    const bool low = std::isfinite(min), high = std::isfinite(max);
    if (low && high) return fmt::format("{} {} to {}", above_min ? "above" : "from", min, max);
    if (low) return fmt::format("{} {}", above_min ? "above" : "at least", min);
    if (high) return fmt::format("at most {}", max);
    return "any value";
}
