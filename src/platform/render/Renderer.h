#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/ActiveList.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace hd {

/// Base of the components that draw: the material slots (one per sub-mesh) and the optional
/// property block. Only enabled renderers on active objects draw.
class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    /// The first slot's shared material (null if none).
    std::shared_ptr<Material> sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
    void setSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
        _materials = std::move(m);
        _owned.clear();
    }
    /// The first slot as this renderer's own copy, made on first use (later changes touch only this
    /// renderer).
    std::shared_ptr<Material> material();
    /// Every slot as this renderer's own copy.
    const std::vector<std::shared_ptr<Material>>& materials();

    /// Copies the values; an empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }
    bool HasPropertyBlock() const { return !_block.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return _block; }

    /// Draw order among transparent renderers at the same distance (higher draws later).
    int sortingOrder = 0;

    /// World-space bounds (the mesh's box around its transformed corners).
    virtual Bounds bounds() const = 0;
    /// The mesh this renderer draws, if any.
    virtual std::shared_ptr<Mesh> drawnMesh() const = 0;

    void OnEnable() override { _active.Join(this); }
    void OnDisable() override { _active.Leave(); }
    /// Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<Renderer*>& active();

private:
    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _owned;  // slot holds this renderer's own copy
    MaterialPropertyBlock _block;
    ActiveList<Renderer>::Entry _active;
};

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public ComponentT<MeshFilter> {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

/// Draws its object's MeshFilter mesh with its materials.
class MeshRenderer final : public ComponentT<MeshRenderer, Renderer> {
public:
    Bounds bounds() const override;
    std::shared_ptr<Mesh> drawnMesh() const override;
};

}  // namespace hd
