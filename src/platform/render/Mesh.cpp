/*
 * Derives bounds and smooth normals from the vertices, raising the version each time so the GPU
 * copy can follow.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include "absl/container/flat_hash_map.h"

namespace hd {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        _bounds = {};
    } else {
        Vector3 lo = vertices[0], hi = vertices[0];
        for (const Vector3& v : vertices) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        _bounds.SetMinMax(lo, hi);
    }
    // Only a changed vertex count triggers this; after moving vertices in place, call
    // RecalculateSmoothNormals as well.
    if (smoothNormals.size() != vertices.size()) RecalculateSmoothNormals();
    ++_version;
}

void Mesh::RecalculateSmoothNormals() {
    // Positions are matched on a fine grid so seams of split faces meet exactly.
    auto key = [](Vector3 p) {
        // Steps of 1e-4: 0.5 and 0.50001 both give 5000, while 0.5001 gives 5001.
        auto q = [](float f) { return static_cast<int64_t>(std::llround(f * 1e4f)); };
        return std::tuple<int64_t, int64_t, int64_t>(q(p.x), q(p.y), q(p.z));
    };
    absl::flat_hash_map<std::tuple<int64_t, int64_t, int64_t>, Vector3> sums;
    for (size_t i = 0; i < vertices.size() && i < normals.size(); ++i) sums[key(vertices[i])] += normals[i];
    smoothNormals.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        auto it = sums.find(key(vertices[i]));
        // Every vertex at one position gets the same direction; up stands in where no normal was
        // summed.
        smoothNormals[i] = it != sums.end() ? it->second.normalized() : Vector3::up();
    }
    ++_version;
}

}  // namespace hd
