#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Bounds.h"

namespace hd {

/// Triangle geometry with one index list per sub-mesh (one material each). Front faces wind
/// clockwise seen from outside, in the world's left-handed frame. Call RecalculateBounds (or
/// UploadChanged) after editing so the GPU copy follows.
class Mesh final : public Object {
public:
    explicit Mesh(std::string name = "Mesh") : Object(std::move(name)) {}

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    /// Per-vertex tint (white when empty).
    std::vector<Color> colors;
    /// Normals averaged over vertices at the same position, for outlines of flat-shaded meshes.
    std::vector<Vector3> smoothNormals;
    std::vector<std::vector<uint32_t>> submeshes;

    int subMeshCount() const { return static_cast<int>(submeshes.size()); }
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    const Bounds& bounds() const { return _bounds; }
    /// Bounds from the vertices, smooth normals, and a new version for the GPU copy.
    void RecalculateBounds();
    void RecalculateSmoothNormals();
    /// Bounds given by hand, for a mesh whose vertex stage moves its vertices (baked animation):
    /// they must hold every pose, or culling drops it. RecalculateBounds replaces them.
    void SetBounds(const Bounds& bounds) { _bounds = bounds; }
    uint64_t version() const { return _version; }

private:
    Bounds _bounds;
    uint64_t _version = 1;
};

}  // namespace hd
