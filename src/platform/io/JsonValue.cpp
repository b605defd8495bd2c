/*
 * Turns text into JSON and JSON values into C++ values, reporting trouble in words instead of
 * exceptions. Parse measures the nesting first and gives the text to the parser only when it is
 * shallow enough. Each Read checks type and range before it writes its target, so a returned
 * message means the target is untouched. Vector and colour reads go through the header's array
 * template, which comes back to the float read here for each element.
 */
#include "platform/io/JsonValue.h"

#include <cmath>

#include <fmt/format.h>

namespace hd::json_value {
namespace {

// Depth of nested arrays and objects outside strings; the parser and dump recurse that deep.
int NestingDepth(std::string_view text) {
    // Brackets inside strings must not count: {"a":"[["} is 1 deep. The escape flag keeps \" from
    // ending a string early.
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"')
            in_string = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

std::string ReadNumber(const Json& j, float& out) {
    if (!j.is_number()) return "a number";
    // 1e39 parses, but not into a float; 1e999 parses as infinity.
    const float value = j.get<float>();
    if (!std::isfinite(value)) return "a finite number";
    out = value;
    return {};
}

}  // namespace

Result<Json> Parse(std::string_view text, int max_depth) {
    if (int depth = NestingDepth(text); depth > max_depth) {
        return Result<Json>::Fail(fmt::format("nested {} deep, more than {}", depth, max_depth));
    }
    try {
        return Result<Json>::Ok(Json::parse(text));
    } catch (const Json::exception& e) {
        return Result<Json>::Fail(e.what());
    }
}

std::string Read(const Json& j, bool& out) {
    if (!j.is_boolean()) return "true or false";
    out = j.get<bool>();
    return {};
}

std::string Read(const Json& j, int& out) {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // as well, so this branch has to come first. 2147483648 is refused here, one above the largest
    // int.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return "a 32-bit integer";
        out = static_cast<int>(j.get<std::uint64_t>());
        return {};
    }
    if (!j.is_number_integer()) return "an integer";
    const std::int64_t v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return "a 32-bit integer";
    out = static_cast<int>(v);
    return {};
}

std::string Read(const Json& j, std::int64_t& out) {
    if (j.is_number_unsigned()) {
        // Without this check 18446744073709551615 would convert to -1 and be accepted.
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return "a 64-bit integer";
        }
        out = static_cast<std::int64_t>(j.get<std::uint64_t>());
        return {};
    }
    if (!j.is_number_integer()) return "an integer";
    out = j.get<std::int64_t>();
    return {};
}

std::string Read(const Json& j, float& out) {
    return ReadNumber(j, out);
}

std::string Read(const Json& j, std::string& out) {
    if (!j.is_string()) return "a string";
    out = j.get<std::string>();
    return {};
}

std::string Read(const Json& j, Vector3& out) {
    // Reading into a local array leaves out alone when, say, the third element is a string. The
    // element's own message is dropped in favour of the expected shape.
    std::array<float, 3> v{};
    if (!j.is_array() || j.size() != 3 || !Read(j, v).empty()) return "[x, y, z]";
    out = {v[0], v[1], v[2]};
    return {};
}

std::string Read(const Json& j, Color& out) {
    std::array<float, 4> v{};
    if (!j.is_array() || j.size() != 4 || !Read(j, v).empty()) return "[r, g, b, a]";
    out = {v[0], v[1], v[2], v[3]};
    return {};
}

}  // namespace hd::json_value
