/*
 * Turns shader property names into small integer ids and reads typed values back out of sheets
 * keyed by those ids. One process-wide table serves both directions, and its entries are not
 * removed, so an id keeps its meaning for the whole run. The typed getters go through Find and
 * return the fallback when the stored kind cannot be converted.
 */
#include "platform/render/PropertySheet.h"

#include <deque>
#include <string>

namespace hd {
namespace {
struct Names {
    absl::flat_hash_map<std::string, int> ids;
    std::deque<std::string> names;  // stable references
};
Names& names() {
    static Names n;
    return n;
}
}  // namespace

int ShaderProperty::ToID(std::string_view name) {
    Names& n = names();
    if (auto it = n.ids.find(std::string(name)); it != n.ids.end()) return it->second;
    // The id is the list's size before the append, so ids run 0, 1, 2 and index the deque
    // directly.
    int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& ShaderProperty::Name(int id) {
    static const std::string none;
    Names& n = names();
    return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[id] : none;
}

const PropertySheet::Value* PropertySheet::Find(int id) const {
    auto it = _values.find(id);
    return it == _values.end() ? nullptr : &it->second;
}

float PropertySheet::GetFloat(int id, float fallback) const {
    const Value* v = Find(id);
    if (!v) return fallback;
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* vec = std::get_if<Vector4>(v)) return vec->x;
    return fallback;
}

Vector4 PropertySheet::GetVector(int id, Vector4 fallback) const {
    const Value* v = Find(id);
    if (!v) return fallback;
    if (auto* vec = std::get_if<Vector4>(v)) return *vec;
    // A float of 2 reads as (2, 0, 0, 0), so GetColor gives it zero alpha.
    if (auto* f = std::get_if<float>(v)) return {*f, 0, 0, 0};
    return fallback;
}

Color PropertySheet::GetColor(int id, Color fallback) const {
    Vector4 v = GetVector(id, fallback.ToVector4());
    return {v.x, v.y, v.z, v.w};
}

std::shared_ptr<Texture2D> PropertySheet::GetTexture(int id) const {
    const Value* v = Find(id);
    if (auto* t = v ? std::get_if<std::shared_ptr<Texture2D>>(v) : nullptr) return *t;
    return nullptr;
}

}  // namespace hd
