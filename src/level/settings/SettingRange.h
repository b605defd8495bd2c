#pragma once
#include <limits>
#include <string>
#include <type_traits>

#include <fmt/format.h>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

/// The meaningful values of a tuning field: every number in it lies in [min, max], min itself
/// excluded with above_min. The settings reader keeps a field's default when a value lies outside.
struct SettingRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool above_min = false;

    bool Contains(double v) const { return (above_min ? v > min : v >= min) && v <= max; }
    /// "at least 0", "above 0", "from 0 to 1"; "any value" when unbounded.
    std::string Describe() const;
    /// The first number of the value outside the range, as text; empty when there is none. Text
    /// has no range; arrays, vectors and colours are checked number by number.
    template <class T>
    std::string Outside(const T& value) const;
};

/// The ranges the tuning records use.
namespace setting_range {
inline constexpr SettingRange kAny{};
inline constexpr SettingRange kNotNegative{0.0};
inline constexpr SettingRange kPositive{0.0, std::numeric_limits<double>::infinity(), true};
inline constexpr SettingRange kAtLeastOne{1.0};
inline constexpr SettingRange kUnit{0.0, 1.0};
inline constexpr SettingRange kPercent{0.0, 100.0};
/// Capacities are allocated up front: a mistyped one must not exhaust memory.
inline constexpr SettingRange kCapacity{0.0, 100000.0};
}  // namespace setting_range

template <class T>
std::string SettingRange::Outside(const T& value) const {
    if constexpr (std::is_arithmetic_v<T>) {
        return Contains(static_cast<double>(value)) ? std::string() : fmt::format("{}", value);
    } else if constexpr (std::is_same_v<T, hd::Vector3>) {
        for (float f : {value.x, value.y, value.z})
            if (std::string s = Outside(f); !s.empty()) return s;
        return {};
    } else if constexpr (std::is_same_v<T, hd::Color>) {
        for (float f : {value.r, value.g, value.b, value.a})
            if (std::string s = Outside(f); !s.empty()) return s;
        return {};
    } else if constexpr (std::is_same_v<T, std::string>) {
        return {};
    } else {
        for (const auto& element : value)
            if (std::string s = Outside(element); !s.empty()) return s;
        return {};
    }
}
