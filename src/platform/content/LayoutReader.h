#pragma once
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector4.h"

namespace hd {

/// A problem in a layout file: where (a JSON pointer into the file) and what.
struct LayoutError : std::runtime_error {
    LayoutError(std::string where, const std::string& what)
        : std::runtime_error(what), path(std::move(where)) {}
    std::string path;
};

/// Reads the fields of one component entry of a layout file. Absent fields keep the component's
/// value; a field of the wrong type or value throws a LayoutError naming its place. References
/// to other objects are paths from the component's object ("Viewport/Content", "..", "../Icon")
/// and resolve once the whole tree exists.
class LayoutReader {
public:
    LayoutReader(const nlohmann::json& entry, std::string path, GameObject& object,
                 std::vector<std::function<void()>>& deferred)
        : _entry(entry), _path(std::move(path)), _object(object), _deferred(deferred) {}

    GameObject& object() const { return _object; }
    bool Has(std::string_view key) const { return _entry.contains(key); }
    [[noreturn]] void Fail(std::string_view key, const std::string& message) const;

    bool Read(std::string_view key, float& out) const;
    bool Read(std::string_view key, int& out) const;
    bool Read(std::string_view key, bool& out) const;
    bool Read(std::string_view key, std::string& out) const;
    bool Read(std::string_view key, std::vector<std::string>& out) const;
    bool Read(std::string_view key, Vector2& out) const;
    bool Read(std::string_view key, Vector3& out) const;
    bool Read(std::string_view key, Vector4& out) const;
    /// A list of [a, b] pairs (particle bursts as [time, count]).
    bool Read(std::string_view key, std::vector<Vector2>& out) const;
    /// A list of [x, y, z] points.
    bool Read(std::string_view key, std::vector<Vector3>& out) const;
    /// "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1.
    bool Read(std::string_view key, Color& out) const;
    /// "easeInOut", "linear" or [[time, value, inTangent, outTangent], ...].
    bool Read(std::string_view key, AnimationCurve& out) const;

    /// A name from a fixed list.
    template <class E>
    bool ReadEnum(std::string_view key, E& out,
                  std::initializer_list<std::pair<std::string_view, E>> names) const {
        std::string name;
        if (!Read(key, name)) return false;
        for (const auto& [n, v] : names)
            if (n == name) {
                out = v;
                return true;
            }
        std::string allowed;
        for (const auto& [n, v] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
        Fail(key, "unknown value \"" + name + "\" (expected one of " + allowed + ")");
    }

    /// Component T on the object at a relative path, set through `assign` after loading.
    template <class T, class F>
    bool ReadRef(std::string_view key, F assign) const {
        std::string path;
        if (!Read(key, path)) return false;
        GameObject* self = &_object;
        std::string where = _path + "/" + std::string(key);
        _deferred.push_back([self, path, where, assign]() {
            GameObject* target = Resolve(*self, path);
            if (!target) throw LayoutError(where, "no object at \"" + path + "\"");
            if constexpr (std::is_same_v<T, GameObject>) {
                assign(target);
            } else {
                T* c = target->GetComponent<T>();
                if (!c) throw LayoutError(where, "object \"" + path + "\" has no " + TypeLabel<T>());
                assign(c);
            }
        });
        return true;
    }

    /// Components T on the objects at an array of relative paths, set through `assign` (with all
    /// of them, in order) after loading.
    template <class T, class F>
    bool ReadRefs(std::string_view key, F assign) const {
        std::vector<std::string> paths;
        if (!Read(key, paths)) return false;
        GameObject* self = &_object;
        std::string where = _path + "/" + std::string(key);
        _deferred.push_back([self, paths, where, assign]() {
            std::vector<T*> found;
            for (size_t i = 0; i < paths.size(); ++i) {
                GameObject* target = Resolve(*self, paths[i]);
                const std::string at = where + "/" + std::to_string(i);
                if (!target) throw LayoutError(at, "no object at \"" + paths[i] + "\"");
                T* c = target->GetComponent<T>();
                if (!c) throw LayoutError(at, "object \"" + paths[i] + "\" has no " + TypeLabel<T>());
                found.push_back(c);
            }
            assign(std::move(found));
        });
        return true;
    }

    /// The object at a path of names from `from` ("" is `from`, ".." its parent).
    static GameObject* Resolve(GameObject& from, std::string_view path);
    /// Fails on the first field nobody read (a misspelt or unsupported field).
    void CheckAllRead() const;

private:
    template <class T>
    static std::string TypeLabel() {
        return "component of the wanted type";
    }
    const nlohmann::json* Field(std::string_view key) const;
    bool ReadFloats(std::string_view key, float* out, size_t count) const;

    const nlohmann::json& _entry;
    std::string _path;
    GameObject& _object;
    std::vector<std::function<void()>>& _deferred;
    mutable std::set<std::string, std::less<>> _seen;
};

}  // namespace hd
