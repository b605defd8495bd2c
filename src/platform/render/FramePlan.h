#pragma once
// What one frame draws, camera by camera, in order: built the same way in a window and headless,
// then handed to the back end.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace hd {

struct InstanceData {
    Matrix4x4 model;
    std::array<Vector4, Shader::kMaxInstancedProperties> props;
};

struct ParticleVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

enum class eDrawKind { Mesh, Particles };

struct DrawCall {
    eDrawKind kind = eDrawKind::Mesh;
    std::shared_ptr<Mesh> mesh;  // Mesh
    int submesh = 0;
    std::shared_ptr<Material> material;
    /// Property-block values of a single draw, kept in FramePlan::blocks (null when none or instanced).
    const PropertySheet* block = nullptr;
    bool instanced = false;
    uint32_t first = 0;  // into FramePlan::instances (Mesh) or particleVertices (Particles)
    uint32_t count = 0;
    int queue = 0;
    float distance = 0.0f;  // from the camera, for transparent ordering
    int sortingOrder = 0;
};

struct CameraPass {
    Matrix4x4 view, projection;
    Vector3 position;
    Rect pixelRect;
    eCameraClearFlags clearFlags = eCameraClearFlags::Skybox;
    Color backgroundColor;
    std::shared_ptr<Material> sky;  // drawn when clearing to the sky
    std::vector<DrawCall> calls;
};

struct FramePlan {
    std::vector<CameraPass> cameras;
    /// Where the interface's passes go: after the cameras drawn under it, before those drawn over it.
    size_t interfacePass = 0;
    std::vector<InstanceData> instances;
    std::vector<ParticleVertex> particleVertices;
    /// Copies of the blocks single draws use, so the plan stays valid after its renderers are gone.
    std::deque<PropertySheet> blocks;
    Vector3 lightDirection = Vector3::down();
    Color lightColor = Color::black();
    Color ambientSky, ambientEquator, ambientGround;

    void Clear() {
        cameras.clear();
        interfacePass = 0;
        instances.clear();
        particleVertices.clear();
        blocks.clear();
    }
};

}  // namespace hd
