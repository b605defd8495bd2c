/*
 * Manages a renderer's material slots, copying a shared material only when the renderer asks for
 * its own, and computes world bounds for mesh renderers. The ownership flags run parallel to the
 * slots and may be shorter or empty; the accessors that copy pad them with false first.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace hd {
// A clone shares the original's materials, as a prefab instance does, and owns none of them.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      sortingOrder(other.sortingOrder),
      _materials(other._materials),
      _block(other._block) {}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (_materials.empty())
        _materials.push_back(std::move(m));
    else
        _materials[0] = std::move(m);
    // The new material is shared again, so the next material() call copies it instead of handing
    // out the shared one.
    if (!_owned.empty()) _owned[0] = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (_materials.empty()) return nullptr;
    _owned.resize(_materials.size(), false);
    // Copies once: later calls return the same copy, and an empty slot stays null and unowned.
    if (!_owned[0] && _materials[0]) {
        _materials[0] = std::make_shared<Material>(*_materials[0]);
        _owned[0] = true;
    }
    return _materials[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    _owned.resize(_materials.size(), false);
    for (size_t i = 0; i < _materials.size(); ++i)
        if (!_owned[i] && _materials[i]) {
            _materials[i] = std::make_shared<Material>(*_materials[i]);
            _owned[i] = true;
        }
    return _materials;
}

const std::vector<Renderer*>& Renderer::active() {
    return ActiveList<Renderer>::items();
}

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh : nullptr;
}

Bounds MeshRenderer::bounds() const {
    // Without a mesh the result is a zero-size box at the object's position.
    Bounds out(transform()->position(), Vector3::zero());
    auto mesh = drawnMesh();
    if (!mesh) return out;
    const Matrix4x4 m = transform()->localToWorldMatrix();
    const Bounds& b = mesh->bounds();
    bool first = true;
    // The bits of i pick each axis's sign: i = 5 gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vector3 c =
            b.center + Vector3((i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                               (i & 4) ? b.extents.z : -b.extents.z);
        Vector3 w = m.MultiplyPoint3x4(c);
        // The first corner replaces the starting box; otherwise the object's position would be
        // included even when the mesh lies away from it.
        if (first)
            out = Bounds(w, Vector3::zero());
        else
            out.Encapsulate(w);
        first = false;
    }
    return out;
}

}  // namespace hd
