#pragma once
// Reading the animation files (clips, controllers): typed fields that name their place in the file
// when they are wrong. Private to platform/anim; the parse functions catch FormatError and return it
// as a Result, so nothing thrown leaves the module.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/io/Result.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hd::anim_json {

using Json = nlohmann::json;

struct FormatError : std::runtime_error {
    FormatError(std::string where, const std::string& what)
        : std::runtime_error(what), path(std::move(where)) {}
    std::string path;
};

/// One JSON object of a file and its JSON pointer; every key must be among those the caller knows.
class Node {
public:
    Node(const Json& j, std::string path, std::initializer_list<std::string_view> keys);

    const std::string& path() const { return _path; }
    bool Has(std::string_view key) const { return _j.contains(key); }
    [[noreturn]] void Fail(std::string_view key, const std::string& what) const;

    std::string String(std::string_view key) const;  // required
    bool Read(std::string_view key, std::string& out) const;
    bool Read(std::string_view key, float& out) const;  // finite
    bool Read(std::string_view key, bool& out) const;
    /// The array at key (required) for the caller to walk with Child.
    const Json& Array(std::string_view key) const;
    std::string ChildPath(std::string_view key, size_t index) const;

private:
    const Json& _j;
    std::string _path;
};

/// [x, y, z].
Vector3 ReadVector3(const Json& j, const std::string& path);
/// [x, y, z] Euler degrees or [x, y, z, w]; normalised.
Quaternion ReadRotation(const Json& j, const std::string& path);
float ReadFloat(const Json& j, const std::string& path);

/// Parses a file's text (size and depth capped) and runs `build` on it, turning a FormatError or a
/// syntax error into a failed Result "source: /pointer: problem".
template <class T, class F>
Result<T> ParseFile(std::string_view text, std::string_view source, F build);

Result<Json> ParseText(std::string_view text);

template <class T, class F>
Result<T> ParseFile(std::string_view text, std::string_view source, F build) {
    Result<Json> doc = ParseText(text);
    if (!doc) return Result<T>::Fail(std::string(source) + ": " + doc.error());
    try {
        return Result<T>::Ok(build(doc.value()));
    } catch (const FormatError& e) {
        return Result<T>::Fail(std::string(source) + ": " + (e.path.empty() ? "/" : e.path) + ": " +
                               e.what());
    }
}

/// The text of a file under the assets folder, or why it cannot be read.
Result<std::string> ReadAssetText(std::string_view asset_path);

}  // namespace hd::anim_json
