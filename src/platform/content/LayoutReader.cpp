/*
 * Converts the JSON fields of one layout entry to typed values. The Read overloads look their key
 * up through Field, which also notes it as seen; they return false when the field is absent and
 * throw a LayoutError when its type or value does not fit. CheckAllRead compares the entry's keys
 * with those noted, so it has to come after the reads. Resolve follows object paths for the
 * references that are looked up once the tree is built.
 */
#include "platform/content/LayoutReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace hd {
namespace {

// A JSON number as a float, when a float holds it (1e39 does not).
bool AsFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    // `out` is overwritten even when the answer is false, so callers give up on the read in that
    // case.
    out = j.get<float>();
    return std::isfinite(out);
}

}  // namespace

// An empty key blames the entry as a whole; otherwise the key is added to the entry's path, as in
// "/components/0" and "color" giving "/components/0/color".
void LayoutReader::Fail(std::string_view key, const std::string& message) const {
    throw LayoutError(key.empty() ? _path : _path + "/" + std::string(key), message);
}

const nlohmann::json* LayoutReader::Field(std::string_view key) const {
    // Noted even if the field is absent, which does no harm because CheckAllRead goes through the
    // keys the entry really has.
    _seen.emplace(key);
    auto it = _entry.find(key);
    return it == _entry.end() ? nullptr : &*it;
}

bool LayoutReader::Read(std::string_view key, float& out) const {
    const auto* f = Field(key);
    if (!f) return false;
    if (!AsFloat(*f, out)) Fail(key, "expected a number");
    return true;
}

bool LayoutReader::Read(std::string_view key, int& out) const {
    const auto* f = Field(key);
    if (!f) return false;
    // A number written as 3.0 is stored as a float and is refused here too.
    if (!f->is_number_integer()) Fail(key, "expected a whole number");
    // Read wide and check, so 4294967297 is an error and not a silent 1.
    const bool negative = f->is_number_integer() && !f->is_number_unsigned();
    // The parser stores whole numbers without a minus sign as unsigned, so each kind needs testing
    // against one bound only: -3000000000 fails the lower one and 3000000000 the upper.
    if (negative ? f->get<int64_t>() < std::numeric_limits<int>::min()
                 : f->get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))
        Fail(key, "whole number out of range");
    out = f->get<int>();
    return true;
}

bool LayoutReader::Read(std::string_view key, bool& out) const {
    const auto* f = Field(key);
    if (!f) return false;
    if (!f->is_boolean()) Fail(key, "expected true or false");
    out = f->get<bool>();
    return true;
}

bool LayoutReader::Read(std::string_view key, std::string& out) const {
    const auto* f = Field(key);
    if (!f) return false;
    if (!f->is_string()) Fail(key, "expected a string");
    out = f->get<std::string>();
    return true;
}

bool LayoutReader::Read(std::string_view key, std::vector<std::string>& out) const {
    const auto* f = Field(key);
    if (!f) return false;
    if (!f->is_array()) Fail(key, "expected an array of strings");
    // Collected aside, so a bad element leaves the caller's list as it was.
    std::vector<std::string> values;
    for (const auto& v : *f) {
        if (!v.is_string()) Fail(key, "expected an array of strings");
        values.push_back(v.get<std::string>());
    }
    out = std::move(values);
    return true;
}

// `out` needs room for `count` floats. A bad element may leave the earlier ones already written,
// which is why the vector overloads pass a local array and copy it after success.
bool LayoutReader::ReadFloats(std::string_view key, float* out, size_t count) const {
    const auto* f = Field(key);
    if (!f) return false;
    if (!f->is_array() || f->size() != count)
        Fail(key, "expected an array of " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; ++i) {
        if (!AsFloat((*f)[i], out[i]))
            Fail(key, "expected an array of " + std::to_string(count) + " numbers");
    }
    return true;
}

bool LayoutReader::Read(std::string_view key, Vector2& out) const {
    float v[2];
    if (!ReadFloats(key, v, 2)) return false;
    out = {v[0], v[1]};
    return true;
}

bool LayoutReader::Read(std::string_view key, Vector3& out) const {
    float v[3];
    if (!ReadFloats(key, v, 3)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool LayoutReader::Read(std::string_view key, Vector4& out) const {
    float v[4];
    if (!ReadFloats(key, v, 4)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

namespace {

// A list of fixed-size number lists, each turned into a T by `make`.
template <size_t N, class T, class Make>
bool ReadTuples(const nlohmann::json* f, std::string_view key, const LayoutReader& r, std::vector<T>& out,
                const char* shape, Make make) {
    // Field is private to LayoutReader, so the callers do the lookup, which also notes the key,
    // and pass the result in.
    if (!f) return false;
    if (!f->is_array()) r.Fail(key, std::string("expected a list of ") + shape);
    std::vector<T> items;
    for (size_t i = 0; i < f->size(); ++i) {
        const auto& p = (*f)[i];
        float v[N];
        bool ok = p.is_array() && p.size() == N;
        // Stops at the first element that is no usable number; a wrong length skips the loop, so
        // `v` is never indexed past N.
        for (size_t k = 0; ok && k < N; ++k) ok = AsFloat(p[k], v[k]);
        // The error names the item, for example "points/2" for the third.
        if (!ok) r.Fail(std::string(key) + "/" + std::to_string(i), std::string("expected ") + shape);
        items.push_back(make(v));
    }
    // Handed over only when the whole list is good.
    out = std::move(items);
    return true;
}

}  // namespace

bool LayoutReader::Read(std::string_view key, std::vector<Vector2>& out) const {
    return ReadTuples<2>(Field(key), key, *this, out, "[a, b] pairs", [](const float* v) {
        return Vector2{v[0], v[1]};
    });
}

bool LayoutReader::Read(std::string_view key, std::vector<Vector3>& out) const {
    return ReadTuples<3>(Field(key), key, *this, out, "[x, y, z] points", [](const float* v) {
        return Vector3{v[0], v[1], v[2]};
    });
}

bool LayoutReader::Read(std::string_view key, Color& out) const {
    const auto* f = Field(key);
    if (!f) return false;
    if (f->is_string()) {
        const std::string s = f->get<std::string>();
        // A '#' with six digits, or with eight when alpha is given.
        const bool ok_len = s.size() == 7 || s.size() == 9;
        // The digits are checked first because strtoul would accept a sign or a "0x" prefix and
        // stop quietly at the first character it does not know.
        if (!ok_len || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Eight digits fill 32 bits, which unsigned long can hold. "#FF800040" becomes 0xFF800040
        // and is cut from the top into the bytes 255, 128, 0 and 64.
        const unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
        if (s.size() == 7)
            out = Color::FromHex(static_cast<uint32_t>(v));
        else
            out = Color::FromBytes(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                   static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
        return true;
    }
    if (f->is_array() && (f->size() == 3 || f->size() == 4)) {
        // Alpha starts at 1, so a list of three numbers is opaque.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < f->size(); ++i) {
            if (!AsFloat((*f)[i], c[i])) Fail(key, "expected colour components as numbers");
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // Reached by other JSON types and by lists of the wrong length. Fail does not return, so no
    // value is needed after it.
    Fail(key, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

bool LayoutReader::Read(std::string_view key, AnimationCurve& out) const {
    const auto* f = Field(key);
    if (!f) return false;
    if (f->is_string()) {
        const std::string s = f->get<std::string>();
        if (s == "easeInOut")
            out = AnimationCurve::EaseInOut();
        else if (s == "linear")
            out = AnimationCurve::Linear();
        else
            Fail(key, "unknown curve \"" + s + "\" (expected easeInOut, linear or a list of keys)");
        return true;
    }
    // An empty list is refused, so a curve read from keys has at least one.
    if (!f->is_array() || f->empty())
        Fail(key, "expected a curve name or a list of [time, value, in, out] keys");
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < f->size(); ++i) {
        const auto& k = (*f)[i];
        const std::string at = std::string(key) + "/" + std::to_string(i);
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            Fail(at, "expected [time, value] or [time, value, in, out]");
        // Tangents left out stay 0: [0.5, 1] becomes the key 0.5, 1, 0, 0.
        float v[4] = {0, 0, 0, 0};
        for (size_t j = 0; j < k.size(); ++j) {
            if (!AsFloat(k[j], v[j])) Fail(at, "expected numbers");
        }
        keys.push_back({v[0], v[1], v[2], v[3]});
    }
    out = AnimationCurve(std::move(keys));
    return true;
}

// Takes the path one part at a time. "../Icon" first steps to the parent and then looks for "Icon"
// from there. The result is null when a name is not found or ".." climbs above the top object, and
// an empty path gives `from` itself.
GameObject* LayoutReader::Resolve(GameObject& from, std::string_view path) {
    Transform* t = from.transform();
    while (!path.empty() && t) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Without a further slash nothing remains, and the loop ends after this part.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B" means "A/B" and a leading slash does not change where
        // the walk starts.
        if (part.empty() || part == ".") continue;
        if (part == "..")
            t = t->parent();
        else
            t = t->Find(part);
    }
    return t ? t->gameObject() : nullptr;
}

}  // namespace hd

namespace hd {

// Throws at the first key that no read has asked for, so a single unread field rejects the entry.
void LayoutReader::CheckAllRead() const {
    for (const auto& [key, value] : _entry.items())
        if (!_seen.contains(key)) Fail(key, "unknown field");
}

}  // namespace hd
