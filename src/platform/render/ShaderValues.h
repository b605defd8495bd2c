/*
 * Each call made by name turns the name into an id with ShaderProperty::ToID and then makes the
 * same PropertySheet call as the id overload, so both forms work on one sheet. A caller that keeps
 * the id skips that step on repeated calls. The class adds no checks of its own; what a missing
 * property reads as is up to the sheet.
 */
#pragma once
#include <memory>
#include <string_view>

#include "platform/render/PropertySheet.h"
#include "platform/render/Shader.h"

namespace hd {

/// Named shader values, read and written by property name or id: what materials and per-renderer
/// property blocks have in common.
class ShaderValues {
public:
    void SetFloat(std::string_view name, float v) { _values.SetFloat(ShaderProperty::ToID(name), v); }
    void SetFloat(int id, float v) { _values.SetFloat(id, v); }
    void SetVector(std::string_view name, Vector4 v) { _values.SetVector(ShaderProperty::ToID(name), v); }
    void SetVector(int id, Vector4 v) { _values.SetVector(id, v); }
    void SetColor(std::string_view name, Color c) { _values.SetColor(ShaderProperty::ToID(name), c); }
    void SetColor(int id, Color c) { _values.SetColor(id, c); }
    // Textures go by name only, unlike floats, vectors and colors, which also take an id.
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
        _values.SetTexture(ShaderProperty::ToID(name), std::move(t));
    }
    float GetFloat(std::string_view name) const { return _values.GetFloat(ShaderProperty::ToID(name)); }
    float GetFloat(int id) const { return _values.GetFloat(id); }
    Vector4 GetVector(std::string_view name) const { return _values.GetVector(ShaderProperty::ToID(name)); }
    Vector4 GetVector(int id) const { return _values.GetVector(id); }
    Color GetColor(std::string_view name) const { return _values.GetColor(ShaderProperty::ToID(name)); }
    Color GetColor(int id) const { return _values.GetColor(id); }
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const {
        return _values.GetTexture(ShaderProperty::ToID(name));
    }
    bool HasProperty(std::string_view name) const { return _values.Has(ShaderProperty::ToID(name)); }
    bool HasProperty(int id) const { return _values.Has(id); }
    // A reference to the live sheet: later Set calls show through it, and it must not outlive this
    // object.
    const PropertySheet& values() const { return _values; }

protected:
    PropertySheet _values;
};

}  // namespace hd
