/*
 * Keeps the table of shaders by name and the sheet of global shader values. The table fills itself
 * with the built-in shaders on first use, whether by Find or Register, so a registration under a
 * built-in name replaces that built-in.
 */
#include "platform/render/Shader.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/render/BuiltinShaders.h"

namespace hd {
namespace {
absl::flat_hash_map<std::string, std::shared_ptr<Shader>>& registry() {
    static absl::flat_hash_map<std::string, std::shared_ptr<Shader>> r = [] {
        absl::flat_hash_map<std::string, std::shared_ptr<Shader>> m;
        for (auto& s : BuiltinShaders::Create()) m[s->name()] = s;
        return m;
    }();
    return r;
}
}  // namespace

Shader::Shader(std::string name, std::vector<ShaderPass> passes, int render_queue,
               std::vector<std::string> instanced_properties, PropertySheet defaults)
    : Object(std::move(name)),
      _passes(std::move(passes)),
      _render_queue(render_queue),
      _defaults(std::move(defaults)) {
    // Six names log an error and keep the first four, in the order given.
    if (instanced_properties.size() > kMaxInstancedProperties) {
        // Reads the name from the object because the parameter has already been moved from.
        Log::Error("render", "shader '{}': {} instanced properties, only the first {} vary per instance",
                   this->name(), instanced_properties.size(), kMaxInstancedProperties);
        instanced_properties.resize(kMaxInstancedProperties);
    }
    for (const auto& p : instanced_properties) _instanced.push_back(ShaderProperty::ToID(p));
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& r = registry();
    if (auto it = r.find(std::string(name)); it != r.end()) return it->second;
    Log::Error("render", "no shader named '{}'", name);
    return nullptr;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
    // std::move is only a cast here, so the key is read from the shader before the assignment
    // empties the pointer.
    if (shader) registry()[shader->name()] = std::move(shader);
}

PropertySheet& Shader::globals() {
    static PropertySheet g;
    return g;
}

namespace {
// Clears the global values only; registered shaders and property ids stay.
[[maybe_unused]] const bool kReset =
    ProcessState::Add("platform/render/Shader", [] { Shader::globals() = PropertySheet{}; });
}  // namespace

}  // namespace hd
