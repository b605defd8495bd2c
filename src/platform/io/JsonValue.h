#pragma once
// Typed reads of JSON values for records the game stores or ships: each read either fills the
// value or says what was expected, and never throws.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/io/Result.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace hd::json_value {

using Json = nlohmann::ordered_json;

/// Parses text into a value no deeper than max_depth; fails with the parser's message.
Result<Json> Parse(std::string_view text, int max_depth);

/// Each Read returns the empty string on success, else a description of the expected type; the
/// value is left unchanged on failure.
std::string Read(const Json& j, bool& out);
std::string Read(const Json& j, int& out);
std::string Read(const Json& j, std::int64_t& out);
/// A number that is finite as a float.
std::string Read(const Json& j, float& out);
std::string Read(const Json& j, std::string& out);
/// [x, y, z]
std::string Read(const Json& j, Vector3& out);
/// [r, g, b, a]
std::string Read(const Json& j, Color& out);

template <class T, std::size_t N>
std::string Read(const Json& j, std::array<T, N>& out) {
    if (!j.is_array() || j.size() != N) return "an array of " + std::to_string(N);
    std::array<T, N> values = out;
    for (std::size_t i = 0; i < N; ++i) {
        if (std::string e = Read(j[i], values[i]); !e.empty())
            return "an array of " + std::to_string(N) + " (" + e + ")";
    }
    out = values;
    return {};
}

template <class T>
std::string Read(const Json& j, std::vector<T>& out) {
    if (!j.is_array()) return "an array";
    std::vector<T> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (std::string e = Read(j[i], values[i]); !e.empty()) return "an array (" + e + ")";
    }
    out = std::move(values);
    return {};
}

inline Json Write(const Vector3& v) {
    return Json::array({v.x, v.y, v.z});
}
inline Json Write(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

}  // namespace hd::json_value
