/*
 * Turns a part's shape, size and colour into a mesh and material on its own object. Build reads
 * the fields when called, so later changes to them show only after another call.
 */
#include "platform/render/MeshPart.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace hd {

void MeshPart::Build() {
    MeshBuilder b;
    switch (shape) {
        case ePrimitiveType::Sphere:
            b.AddSphere(center, size.x * 0.5f);
            break;
        case ePrimitiveType::Capsule:
            b.AddCapsule(center, size.x * 0.5f, size.y, 8, 2);
            break;
        case ePrimitiveType::Cylinder:
            b.AddCylinder(center, size.x * 0.5f, size.y, 8);
            break;
        case ePrimitiveType::Quad:
            b.AddQuad(center, size.x, size.y);
            break;
        // Box and Plane both come here.
        default:
            b.AddBox(center, size);
            break;
    }
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    // The mesh is set before the shader lookup, so it is in place even when the part ends up
    // undrawn.
    filter->sharedMesh = b.Build(gameObject()->name());
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
    std::shared_ptr<Shader> s = Shader::Find(shader);
    if (!s) {
        renderer->setEnabled(false);
        return;
    }
    // Each call makes a new material, so setting the colour tints this part alone.
    auto mat = std::make_shared<Material>(std::move(s), material);
    mat->setColor(color);
    renderer->setSharedMaterial(std::move(mat));
}

}  // namespace hd
