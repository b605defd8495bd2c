#pragma once
#include <memory>
#include <span>

#include "platform/math/Matrix4x4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace hd {

/// Per-instance values of one property for DrawMeshInstanced (one vector per matrix).
struct InstancedValues {
    int propertyId;
    std::span<const Vector4> values;
};

/// Draws without a scene object, in this frame only (call it every frame, before rendering).
class Graphics {
public:
    static void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix,
                         std::shared_ptr<Material> material, int layer = 0, int submesh = 0,
                         const MaterialPropertyBlock* block = nullptr);
    /// One instanced draw of `matrices.size()` copies; each of `values` varies one of the shader's
    /// instanced properties (missing ones take the material's value).
    static void DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material,
                                  std::span<const Matrix4x4> matrices,
                                  std::span<const InstancedValues> values = {}, int layer = 0);
};

}  // namespace hd
