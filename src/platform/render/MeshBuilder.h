#pragma once
#include <memory>
#include <string>

#include "platform/math/Matrix4x4.h"
#include "platform/render/Mesh.h"

namespace hd {

enum class ePrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

/// Builds flat-shaded low-poly meshes: every face gets its own vertices and normal, so the
/// lighting shows the facets. Primitives match the usual sizes: a unit box, a sphere of
/// diameter 1, a capsule and a cylinder 1 wide and 2 tall, a 10 x 10 plane facing up, a unit quad
/// facing -z.
class MeshBuilder {
public:
    /// Tint of what is added next (white at first).
    MeshBuilder& SetColor(Color c) {
        _color = c;
        return *this;
    }
    /// Later triangles go to a new sub-mesh (a separate material slot).
    MeshBuilder& BeginSubMesh();

    /// A triangle in the given order (clockwise seen from its front).
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ua = {}, Vector2 ub = {}, Vector2 uc = {});
    /// A triangle turned so that its front faces `outward`.
    void AddFace(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Vector2 ua = {}, Vector2 ub = {},
                 Vector2 uc = {});
    /// A quad a-b-c-d around its rim, turned to face `outward`; uv spans the unit square.
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward);

    void AddBox(Vector3 center, Vector3 size);
    void AddSphere(Vector3 center, float radius, int segments = 10, int rings = 6);
    /// Along y: `height` is the full length, caps included.
    void AddCapsule(Vector3 center, float radius, float height, int segments = 10, int cap_rings = 3);
    void AddCylinder(Vector3 center, float radius, float height, int segments = 10);
    /// Lying in xz, facing +y, split into `divisions` squares a side.
    void AddPlane(Vector3 center, float width, float depth, int divisions = 1);
    /// Standing in xy, facing -z.
    void AddQuad(Vector3 center, float width, float height);
    /// Another mesh placed by `transform` and tinted by the current colour.
    void AddMesh(const Mesh& mesh, const Matrix4x4& transform);

    /// The mesh so far (bounds and smooth normals computed); the builder can go on.
    std::shared_ptr<Mesh> Build(std::string name = "Mesh") const;

    /// Shared, cached primitive meshes; do not edit them.
    static std::shared_ptr<Mesh> Primitive(ePrimitiveType type);

private:
    void Ring(Vector3 center, float radius, int segments, float y0, float r0, float y1, float r1);
    Mesh _mesh;
    Color _color = Color::white();
};

}  // namespace hd
