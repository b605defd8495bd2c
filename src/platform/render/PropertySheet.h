#pragma once
#include <memory>
#include <string_view>
#include <variant>

#include "absl/container/flat_hash_map.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Texture2D.h"

namespace hd {

/// Interns shader property names ("_Color", "_Time") as small integers.
class ShaderProperty {
public:
    static int ToID(std::string_view name);
    static const std::string& Name(int id);
};

/// Named shader values: floats, vectors (colours are vectors), matrices and textures. Shared by
/// materials, property blocks and the global values.
class PropertySheet {
public:
    using Value = std::variant<float, Vector4, Matrix4x4, std::shared_ptr<Texture2D>>;

    void SetFloat(int id, float v) { _values[id] = v; }
    void SetVector(int id, Vector4 v) { _values[id] = v; }
    void SetColor(int id, Color c) { _values[id] = c.ToVector4(); }
    void SetMatrix(int id, const Matrix4x4& m) { _values[id] = m; }
    void SetTexture(int id, std::shared_ptr<Texture2D> t) { _values[id] = std::move(t); }

    bool Has(int id) const { return _values.contains(id); }
    /// The stored value, or `fallback` when it is missing or of another kind.
    float GetFloat(int id, float fallback = 0.0f) const;
    Vector4 GetVector(int id, Vector4 fallback = {}) const;
    Color GetColor(int id, Color fallback = Color::clear()) const;
    std::shared_ptr<Texture2D> GetTexture(int id) const;
    const Value* Find(int id) const;

    bool empty() const { return _values.empty(); }
    void Clear() { _values.clear(); }
    const absl::flat_hash_map<int, Value>& values() const { return _values; }

private:
    absl::flat_hash_map<int, Value> _values;
};

}  // namespace hd
