#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/render/ShaderValues.h"

namespace hd {

/// A shader with its property values. Renderers share materials by pointer; a renderer's own
/// copy (Renderer::material) is made on first use.
class Material final : public Object, public ShaderValues {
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

    /// "_Color".
    Color color() const { return GetColor(kColorId()); }
    void setColor(Color c) { SetColor(kColorId(), c); }

    static int kColorId();

private:
    std::shared_ptr<Shader> _shader;
    int _render_queue = -1;
};

/// Per-renderer overrides of material values, without copying the material (so renderers keep
/// sharing it and can still be instanced together).
class MaterialPropertyBlock : public ShaderValues {
public:
    bool isEmpty() const { return _values.empty(); }
    void Clear() { _values.Clear(); }
};

}  // namespace hd
