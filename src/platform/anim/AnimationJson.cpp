/*
 * Gives the animation parsers typed access to JSON, with errors that carry the place they
 * occurred. A Node wraps one object; its Read overloads return false for a missing key but throw
 * FormatError for a value of the wrong type. The free Read functions for numbers, vectors and
 * rotations throw in the same way, building longer paths as they descend. ParseText and
 * ReadAssetText report failure through a Result instead, and share one size limit.
 */
#include "platform/anim/AnimationJson.h"

#include <algorithm>
#include <cmath>

#include "platform/content/AssetText.h"

namespace hd::anim_json {
namespace {

// 4 x 2^20 = 4194304 bytes. A text of exactly this size still passes ParseText.
constexpr size_t kMaxFileBytes = 4u << 20;
constexpr int kMaxDepth = 16;

// The root's path is empty, so its keys come out as "/length", and a nested one as
// "/tracks/0/bone".
std::string Key(const std::string& path, std::string_view key) {
    return path + "/" + std::string(key);
}

}  // namespace

// Only a reference to the JSON is kept, so the document must outlive the Node. Refusing unknown
// keys means a misspelt optional key is an error and not a silently used default.
Node::Node(const Json& j, std::string path, std::initializer_list<std::string_view> keys)
    : _j(j), _path(std::move(path)) {
    if (!_j.is_object()) throw FormatError(_path, "expected an object");
    for (const auto& [key, value] : _j.items())
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            throw FormatError(Key(_path, key), "unknown key");
}

void Node::Fail(std::string_view key, const std::string& what) const {
    throw FormatError(Key(_path, key), what);
}

// Only absence is refused. An empty string passes, which is why Build tests the bone name itself.
std::string Node::String(std::string_view key) const {
    std::string s;
    if (!Read(key, s)) Fail(key, "is required");
    return s;
}

bool Node::Read(std::string_view key, std::string& out) const {
    // When the key is missing, out is not touched, so a default the caller put there survives. The
    // other overloads keep the same rule.
    auto it = _j.find(key);
    if (it == _j.end()) return false;
    if (!it->is_string()) Fail(key, "expected a string");
    out = it->get<std::string>();
    return true;
}

bool Node::Read(std::string_view key, float& out) const {
    auto it = _j.find(key);
    if (it == _j.end()) return false;
    out = ReadFloat(*it, Key(_path, key));
    return true;
}

bool Node::Read(std::string_view key, bool& out) const {
    auto it = _j.find(key);
    if (it == _j.end()) return false;
    if (!it->is_boolean()) Fail(key, "expected true or false");
    out = it->get<bool>();
    return true;
}

// The result refers into the document and is no copy, so it is valid only as long as the document
// is.
const Json& Node::Array(std::string_view key) const {
    auto it = _j.find(key);
    if (it == _j.end()) Fail(key, "is required");
    if (!it->is_array()) Fail(key, "expected an array");
    return *it;
}

std::string Node::ChildPath(std::string_view key, size_t index) const {
    return Key(_path, key) + "/" + std::to_string(index);
}

float ReadFloat(const Json& j, const std::string& path) {
    if (!j.is_number()) throw FormatError(path, "expected a number");
    const double v = j.get<double>();
    // The limit is applied while the value is still a double. 1e30 lies well inside the range of
    // float, so the narrowing below cannot overflow to infinity.
    if (!std::isfinite(v) || std::fabs(v) > 1e30) throw FormatError(path, "expected a finite number");
    return static_cast<float>(v);
}

Vector3 ReadVector3(const Json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 3) throw FormatError(path, "expected [x, y, z]");
    return {ReadFloat(j[0], path + "/0"), ReadFloat(j[1], path + "/1"), ReadFloat(j[2], path + "/2")};
}

Quaternion ReadRotation(const Json& j, const std::string& path) {
    // The number of elements picks the form: three are Euler degrees, four a quaternion.
    if (j.is_array() && j.size() == 3) return Quaternion::Euler(ReadVector3(j, path));
    if (!j.is_array() || j.size() != 4)
        throw FormatError(path, "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    Quaternion q{ReadFloat(j[0], path + "/0"), ReadFloat(j[1], path + "/1"), ReadFloat(j[2], path + "/2"),
                 ReadFloat(j[3], path + "/3")};
    // The dot product is the squared length, so this refuses quaternions shorter than about 1e-6,
    // whose direction could not be normalised reliably.
    if (Quaternion::Dot(q, q) < 1e-12f) throw FormatError(path, "a quaternion of length zero is no rotation");
    return Quaternion::Normalize(q);
}

Result<Json> ParseText(std::string_view text) {
    if (text.size() > kMaxFileBytes)
        return Result<Json>::Fail("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return ParseAssetJson(text, kMaxDepth);
}

Result<std::string> ReadAssetText(std::string_view asset_path) {
    // The hd:: qualifier is needed: inside this namespace the plain name finds the one-argument
    // function being defined, which hides the outer one.
    Result<std::string> text = hd::ReadAssetText(asset_path, kMaxFileBytes);
    if (!text) return Result<std::string>::Fail(std::string(asset_path) + ": " + text.error());
    return text;
}

}  // namespace hd::anim_json
