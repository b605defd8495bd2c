/*
 * Sets up materials from a shader or another material, and resolves the render queue, where a
 * negative value defers to the shader.
 */
#include "platform/render/Material.h"

namespace hd {

// The base is initialised first, so the name is read before `shader` is moved from.
Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : Object(name.empty() && shader ? shader->name() : std::move(name)), _shader(std::move(shader)) {
    if (_shader) _values = _shader->defaults();
}

Material::Material(const Material& other)
    : Object(other.name() + " (Instance)"),
      ShaderValues(other),
      enableInstancing(other.enableInstancing),
      _shader(other._shader),
      _render_queue(other._render_queue) {}

int Material::renderQueue() const {
    if (_render_queue >= 0) return _render_queue;
    return _shader ? _shader->renderQueue() : RenderQueue::Geometry;
}

int Material::kColorId() {
    static const int id = ShaderProperty::ToID("_Color");
    return id;
}

}  // namespace hd
