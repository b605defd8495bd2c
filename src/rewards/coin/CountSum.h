#pragma once
#include <cstdint>
#include <limits>

/// a + b held to the int range: a grant on top of a huge count must reach the record's cap, not wrap.
inline int CountSum(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
