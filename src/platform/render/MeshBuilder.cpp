/*
 * Assembles meshes triangle by triangle. The shape methods compute corner points and an outward
 * direction and pass them to AddFace, directly or through AddQuad or Ring; AddFace settles the
 * winding and AddTriangle appends the vertices. New triangles take the current colour and go to
 * the last sub-mesh, so SetColor and BeginSubMesh must come before the shapes they affect. Build
 * copies the result out, and Primitive keeps one built mesh per type.
 */
#include "platform/render/MeshBuilder.h"

#include <array>
#include <cmath>

namespace hd {

// An empty last sub-mesh is reused, so calling this twice in a row, or before any triangle, leaves
// no empty material slot.
MeshBuilder& MeshBuilder::BeginSubMesh() {
    if (_mesh.submeshes.empty() || !_mesh.submeshes.back().empty()) _mesh.submeshes.emplace_back();
    return *this;
}

void MeshBuilder::AddTriangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc) {
    if (_mesh.submeshes.empty()) _mesh.submeshes.emplace_back();
    // The corner order decides the normal: (0,0,0), (0,0,1), (1,0,0) runs clockwise seen from
    // above and gives (0,1,0).
    Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    auto& indices = _mesh.submeshes.back();
    const Vector3 p[3] = {a, b, c};
    const Vector2 t[3] = {ua, ub, uc};
    for (int i = 0; i < 3; ++i) {
        // The index is taken before the push, when the vertex count equals the new vertex's
        // position.
        indices.push_back(static_cast<uint32_t>(_mesh.vertices.size()));
        _mesh.vertices.push_back(p[i]);
        _mesh.normals.push_back(n);
        _mesh.uv.push_back(t[i]);
        _mesh.colors.push_back(_color);
    }
}

void MeshBuilder::AddFace(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Vector2 ua, Vector2 ub,
                          Vector2 uc) {
    // A negative dot product means this order faces away from `outward`. Swapping b and c turns it
    // round, and their uvs swap too so that each stays with its corner.
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0.0f)
        AddTriangle(a, c, b, ua, uc, ub);
    else
        AddTriangle(a, b, c, ua, ub, uc);
}

void MeshBuilder::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    // Both triangles share the diagonal a-c, so the corners must follow the rim; each half is
    // turned to `outward` separately.
    AddFace(a, b, c, outward, {0, 0}, {1, 0}, {1, 1});
    AddFace(a, c, d, outward, {0, 0}, {1, 1}, {0, 1});
}

void MeshBuilder::AddBox(Vector3 center, Vector3 size) {
    Vector3 h = size * 0.5f;
    auto corner = [&](float sx, float sy, float sz) {
        return center + Vector3(sx * h.x, sy * h.y, sz * h.z);
    };
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vector3 n;
            n[axis] = s;
            // The other two axes, in cyclic order: for axis 1 (y), u is 2 (z) and v is 0 (x). The
            // corner order can wind either way for a given side, which AddQuad corrects from n.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::array<Vector3, 4> q;
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                float c[3];
                c[axis] = s;
                c[u] = su[k];
                c[v] = sv[k];
                q[k] = corner(c[0], c[1], c[2]);
            }
            AddQuad(q[0], q[1], q[2], q[3], n);
        }
}

// A band of quads between two horizontal circles (y0, r0) and (y1, r1) about `center`.
void MeshBuilder::Ring(Vector3 center, float radius_scale, int segments, float y0, float r0, float y1,
                       float r1) {
    // r0 and r1 are fractions of `radius_scale`, while y0 and y1 are plain distances from the
    // centre. Callers keep `segments` at 3 or more, the fewest that enclose an area.
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * Mathf::PI * i / segments, a1 = 2.0f * Mathf::PI * (i + 1) / segments;
        auto at = [&](float a, float y, float r) {
            return center + Vector3(std::sin(a) * r * radius_scale, y, std::cos(a) * r * radius_scale);
        };
        Vector3 p00 = at(a0, y0, r0), p10 = at(a1, y0, r0), p11 = at(a1, y1, r1), p01 = at(a0, y1, r1);
        // Outward is perpendicular to the band's profile, away from the axis.
        float am = (a0 + a1) * 0.5f;
        Vector3 radial(std::sin(am), 0, std::cos(am));
        // An upright wall (r0 = r1) gives a purely radial direction. With r0 = 1, r1 = 0, scale
        // 0.5 and a rise of 1 it becomes radial + (0, 0.5, 0), tilted up as on a cone.
        Vector3 outward = radial * (y1 - y0) + Vector3(0, (r0 - r1) * radius_scale, 0);
        // Two coinciding circles leave no profile to be perpendicular to.
        if (outward.sqrMagnitude() < 1e-12f) outward = radial;
        // A circle of no radius is a single point, where one half of the quad would collapse to a
        // line; only the other half is added. The small tolerance also takes in sines and cosines
        // that miss zero by rounding.
        if (r0 < 1e-6f) {
            AddFace(p00, p11, p01, outward);
        } else if (r1 < 1e-6f) {
            AddFace(p00, p10, p11, outward);
        } else {
            AddQuad(p00, p10, p11, p01, outward);
        }
    }
}

void MeshBuilder::AddSphere(Vector3 center, float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    for (int j = 0; j < rings; ++j) {
        // Angles run from the bottom pole (0) to the top (pi). With 6 rings the first band covers
        // 0 to 30 degrees: from y = -radius to about -0.866 radius, widening from 0 to half the
        // radius.
        float t0 = Mathf::PI * j / rings, t1 = Mathf::PI * (j + 1) / rings;
        Ring(center, radius, segments, -std::cos(t0) * radius, std::sin(t0), -std::cos(t1) * radius,
             std::sin(t1));
    }
}

void MeshBuilder::AddCapsule(Vector3 center, float radius, float height, int segments, int cap_rings) {
    segments = std::max(segments, 3);
    cap_rings = std::max(cap_rings, 1);
    // Half the straight part: height 2 and radius 0.5 give 0.5, so the caps end at y = -1 and 1. A
    // height below the diameter gives 0, leaving a sphere of the full radius that is taller than
    // asked.
    float half = std::max(height * 0.5f - radius, 0.0f);
    for (int j = 0; j < cap_rings; ++j) {  // bottom cap
        float t0 = Mathf::PI * 0.5f * j / cap_rings, t1 = Mathf::PI * 0.5f * (j + 1) / cap_rings;
        Ring(center, radius, segments, -half - std::cos(t0) * radius, std::sin(t0),
             -half - std::cos(t1) * radius, std::sin(t1));
    }
    if (half > 0.0f) Ring(center, radius, segments, -half, 1.0f, half, 1.0f);
    // Angles start at the equator here and end at the pole, so sine gives the height and cosine
    // the radius, the reverse of the bottom cap.
    for (int j = 0; j < cap_rings; ++j) {  // top cap
        float t0 = Mathf::PI * 0.5f * j / cap_rings, t1 = Mathf::PI * 0.5f * (j + 1) / cap_rings;
        Ring(center, radius, segments, half + std::sin(t0) * radius, std::cos(t0),
             half + std::sin(t1) * radius, std::cos(t1));
    }
}

void MeshBuilder::AddCylinder(Vector3 center, float radius, float height, int segments) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    Ring(center, radius, segments, -h, 1.0f, h, 1.0f);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * Mathf::PI * i / segments, a1 = 2.0f * Mathf::PI * (i + 1) / segments;
        Vector3 e0(std::sin(a0) * radius, 0, std::cos(a0) * radius),
            e1(std::sin(a1) * radius, 0, std::cos(a1) * radius);
        Vector3 top = center + Vector3(0, h, 0), bottom = center - Vector3(0, h, 0);
        // The ends are fans of triangles around their centre points, with vertices separate from
        // the wall's, which keeps the rim a hard edge.
        AddFace(top, top + e0, top + e1, Vector3::up());
        AddFace(bottom, bottom + e1, bottom + e0, Vector3::down());
    }
}

void MeshBuilder::AddPlane(Vector3 center, float width, float depth, int divisions) {
    divisions = std::max(divisions, 1);
    for (int i = 0; i < divisions; ++i)
        for (int j = 0; j < divisions; ++j) {
            // Width 10 in 2 divisions gives strips from -5 to 0 and 0 to 5. Each square carries
            // the whole uv range, so a texture repeats once per square.
            float x0 = -width * 0.5f + width * i / divisions,
                  x1 = -width * 0.5f + width * (i + 1) / divisions;
            float z0 = -depth * 0.5f + depth * j / divisions,
                  z1 = -depth * 0.5f + depth * (j + 1) / divisions;
            AddQuad(center + Vector3(x0, 0, z0), center + Vector3(x1, 0, z0), center + Vector3(x1, 0, z1),
                    center + Vector3(x0, 0, z1), Vector3::up());
        }
}

void MeshBuilder::AddQuad(Vector3 center, float width, float height) {
    float w = width * 0.5f, h = height * 0.5f;
    AddQuad(center + Vector3(-w, -h, 0), center + Vector3(w, -h, 0), center + Vector3(w, h, 0),
            center + Vector3(-w, h, 0), Vector3::back());
}

void MeshBuilder::AddMesh(const Mesh& mesh, const Matrix4x4& transform) {
    // The inverse transpose keeps normals perpendicular under uneven scaling: with scale (2, 1,
    // 1), the normal (1, 1, 0) becomes (0.5, 1, 0).
    const Matrix4x4 normal_matrix = transform.inverse().transpose();
    // All the source's sub-meshes land in the builder's current one, so their separate material
    // slots are merged.
    for (const auto& indices : mesh.submeshes)
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            Vector3 p[3];
            Vector2 t[3];
            for (int k = 0; k < 3; ++k) {
                uint32_t v = indices[i + k];
                p[k] = transform.MultiplyPoint3x4(mesh.vertices[v]);
                t[k] = v < mesh.uv.size() ? mesh.uv[v] : Vector2{};
            }
            // A mirroring transform would flip the winding; the face keeps its outside.
            Vector3 n = indices[i] < mesh.normals.size()
                            ? normal_matrix.MultiplyVector(mesh.normals[indices[i]])
                            : Vector3::Cross(p[1] - p[0], p[2] - p[0]);
            // AddTriangle reads `_color`, so the tint is swapped in for one face and then
            // restored; otherwise it would multiply up from triangle to triangle. The first
            // corner's colour serves the whole face.
            Color keep = _color;
            if (indices[i] < mesh.colors.size()) _color = _color * mesh.colors[indices[i]];
            AddFace(p[0], p[1], p[2], n, t[0], t[1], t[2]);
            _color = keep;
        }
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(_mesh);
    mesh->setName(std::move(name));
    // Done before the bounds, which then find matching sizes and do not compute the smooth normals
    // a second time.
    mesh->RecalculateSmoothNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::Primitive(ePrimitiveType type) {
    // The cache size and the names below must follow the enum's count and order, as both are
    // indexed by its value.
    static std::array<std::shared_ptr<Mesh>, 6> cache;
    auto& slot = cache[static_cast<size_t>(type)];
    if (slot) return slot;
    MeshBuilder b;
    switch (type) {
        case ePrimitiveType::Box:
            b.AddBox({}, Vector3::one());
            break;
        case ePrimitiveType::Sphere:
            b.AddSphere({}, 0.5f);
            break;
        case ePrimitiveType::Capsule:
            b.AddCapsule({}, 0.5f, 2.0f);
            break;
        case ePrimitiveType::Cylinder:
            b.AddCylinder({}, 0.5f, 2.0f);
            break;
        case ePrimitiveType::Plane:
            b.AddPlane({}, 10.0f, 10.0f);
            break;
        case ePrimitiveType::Quad:
            b.AddQuad(Vector3{}, 1.0f, 1.0f);
            break;
    }
    static const char* names[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
    slot = b.Build(names[static_cast<size_t>(type)]);
    return slot;
}

}  // namespace hd
