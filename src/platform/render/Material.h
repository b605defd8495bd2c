#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/render/PropertySheet.h"
#include "platform/render/Shader.h"

namespace hd {

/// A shader with its property values. Renderers share materials by pointer; a renderer's own
/// copy (Renderer::material) is made on first use.
class Material final : public Object {
public:
    /// Starts from the shader's defaults; a null shader draws nothing.
    explicit Material(std::shared_ptr<Shader> shader, std::string name = {});
    /// A copy named "<name> (Instance)", with the same shader, queue and values.
    Material(const Material& other);

    const std::shared_ptr<Shader>& shader() const { return _shader; }
    /// Keeps the values already set.
    void setShader(std::shared_ptr<Shader> shader) { _shader = std::move(shader); }
    /// The queue set on the material, else the shader's.
    int renderQueue() const;
    void setRenderQueue(int queue) { _render_queue = queue; }
    /// Renderers sharing this material and mesh draw in one instanced call.
    bool enableInstancing = false;

    void SetFloat(std::string_view name, float v) { _values.SetFloat(ShaderProperty::ToID(name), v); }
    void SetFloat(int id, float v) { _values.SetFloat(id, v); }
    void SetVector(std::string_view name, Vector4 v) { _values.SetVector(ShaderProperty::ToID(name), v); }
    void SetVector(int id, Vector4 v) { _values.SetVector(id, v); }
    void SetColor(std::string_view name, Color c) { _values.SetColor(ShaderProperty::ToID(name), c); }
    void SetColor(int id, Color c) { _values.SetColor(id, c); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
        _values.SetTexture(ShaderProperty::ToID(name), std::move(t));
    }
    float GetFloat(std::string_view name) const { return _values.GetFloat(ShaderProperty::ToID(name)); }
    float GetFloat(int id) const { return _values.GetFloat(id); }
    Vector4 GetVector(std::string_view name) const { return _values.GetVector(ShaderProperty::ToID(name)); }
    Color GetColor(std::string_view name) const { return _values.GetColor(ShaderProperty::ToID(name)); }
    Color GetColor(int id) const { return _values.GetColor(id); }
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const {
        return _values.GetTexture(ShaderProperty::ToID(name));
    }
    bool HasProperty(std::string_view name) const { return _values.Has(ShaderProperty::ToID(name)); }
    bool HasProperty(int id) const { return _values.Has(id); }

    /// "_Color".
    Color color() const { return GetColor(kColorId()); }
    void setColor(Color c) { SetColor(kColorId(), c); }

    const PropertySheet& values() const { return _values; }
    static int kColorId();

private:
    std::shared_ptr<Shader> _shader;
    PropertySheet _values;
    int _render_queue = -1;
};

/// Per-renderer overrides of material values, without copying the material (so renderers keep
/// sharing it and can still be instanced together).
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float v) { _values.SetFloat(ShaderProperty::ToID(name), v); }
    void SetFloat(int id, float v) { _values.SetFloat(id, v); }
    void SetVector(std::string_view name, Vector4 v) { _values.SetVector(ShaderProperty::ToID(name), v); }
    void SetVector(int id, Vector4 v) { _values.SetVector(id, v); }
    void SetColor(std::string_view name, Color c) { _values.SetColor(ShaderProperty::ToID(name), c); }
    void SetColor(int id, Color c) { _values.SetColor(id, c); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
        _values.SetTexture(ShaderProperty::ToID(name), std::move(t));
    }
    float GetFloat(std::string_view name) const { return _values.GetFloat(ShaderProperty::ToID(name)); }
    Vector4 GetVector(std::string_view name) const { return _values.GetVector(ShaderProperty::ToID(name)); }
    Vector4 GetVector(int id) const { return _values.GetVector(id); }
    Color GetColor(std::string_view name) const { return _values.GetColor(ShaderProperty::ToID(name)); }
    bool HasProperty(std::string_view name) const { return _values.Has(ShaderProperty::ToID(name)); }
    bool isEmpty() const { return _values.empty(); }
    void Clear() { _values.Clear(); }
    const PropertySheet& values() const { return _values; }

private:
    PropertySheet _values;
};

}  // namespace hd
