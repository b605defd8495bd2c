/*
 * Checks generated meshes by properties that can be measured, such as bounds, winding, normals,
 * submeshes and vertex colours, so the tests don't depend on how many vertices a shape has.
 * Direction is tested by crossing two edges of a triangle and taking the dot product with the
 * normal, or with the line from the shape's centre to the triangle. A positive result means that
 * the triangle faces the right way.
 */
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>

using namespace hd;

namespace {

TEST(MeshBuilderTest, PrimitivesAreClosedOutwardFacingAndSized) {
    struct Case {
        ePrimitiveType type;
        Vector3 size;
        bool solid;
        float tolerance;  // round shapes are polygons inside their circle
    } cases[] = {
        {ePrimitiveType::Box, {1, 1, 1}, true, 1e-4f},
        {ePrimitiveType::Sphere, {1, 1, 1}, true, 0.06f},
        {ePrimitiveType::Capsule, {1, 2, 1}, true, 0.06f},
        {ePrimitiveType::Cylinder, {1, 2, 1}, true, 0.06f},
        {ePrimitiveType::Plane, {10, 0, 10}, false, 1e-4f},
        {ePrimitiveType::Quad, {1, 1, 0}, false, 1e-4f},
    };
    for (const Case& c : cases) {
        auto mesh = MeshBuilder::Primitive(c.type);
        SCOPED_TRACE(mesh->name());
        const Vector3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, c.tolerance);
        // Height gets the tight tolerance even for round shapes, because their top and bottom must
        // reach the full size exactly.
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(size.z, c.size.z, c.tolerance);
        ASSERT_EQ(mesh->subMeshCount(), 1);
        const auto& idx = mesh->submeshes[0];
        // The loop below reads three indices at a time, so a leftover one would make it run past
        // the end.
        ASSERT_EQ(idx.size() % 3, 0u);
        for (size_t i = 0; i < idx.size(); i += 3) {
            Vector3 a = mesh->vertices[idx[i]], b = mesh->vertices[idx[i + 1]],
                    d = mesh->vertices[idx[i + 2]];
            Vector3 winding = Vector3::Cross(b - a, d - a);
            // Flat shading: each corner carries the face's own normal, which the winding agrees with.
            EXPECT_GT(Vector3::Dot(winding, mesh->normals[idx[i]]), 0.0f);
            EXPECT_NEAR(mesh->normals[idx[i]].magnitude(), 1.0f, 1e-4f);
            Vector3 centroid = (a + b + d) / 3.0f;
            // Flat shapes have no inside: their centroids lie in the same plane as the centre,
            // which would make the dot product zero.
            if (c.solid) {
                EXPECT_GT(Vector3::Dot(winding, centroid - mesh->bounds().center), 0.0f);
            }
        }
    }
    EXPECT_EQ(MeshBuilder::Primitive(ePrimitiveType::Quad)->normals[0], Vector3::back());
    EXPECT_EQ(MeshBuilder::Primitive(ePrimitiveType::Plane)->normals[0], Vector3::up());
}

TEST(MeshBuilderTest, SmoothNormalsMeetAtSharedCorners) {
    // A box corner's three faces share one outline direction, pointing out of the corner.
    auto box = MeshBuilder::Primitive(ePrimitiveType::Box);
    // The face normals (1,0,0), (0,1,0) and (0,0,1) add up to (1,1,1), whose length is the root of
    // 3, so each part is about 0.577 after scaling to unit length.
    const float k = 1.0f / std::sqrt(3.0f);
    int corners = 0;
    for (size_t i = 0; i < box->vertices.size(); ++i)
        if (box->vertices[i] == Vector3(0.5f, 0.5f, 0.5f)) {
            ++corners;
            EXPECT_NEAR(box->smoothNormals[i].x, k, 1e-4f);
            EXPECT_NEAR(box->smoothNormals[i].y, k, 1e-4f);
            EXPECT_NEAR(box->smoothNormals[i].z, k, 1e-4f);
        }
    EXPECT_GE(corners, 3);
}

TEST(MeshBuilderTest, ComposesPlacedAndTintedParts) {
    MeshBuilder b;
    b.SetColor(Color::red()).AddBox({0, 0.5f, 0}, Vector3::one());
    b.BeginSubMesh();
    b.SetColor(Color::blue())
        .AddMesh(*MeshBuilder::Primitive(ePrimitiveType::Box),
                 Matrix4x4::TRS({0, 2, 0}, Quaternion::Euler({0, 45, 0}), {1, 2, 1}));
    auto mesh = b.Build("Figure");
    ASSERT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->colors[mesh->submeshes[0][0]], Color::red());
    EXPECT_EQ(mesh->colors[mesh->submeshes[1][0]], Color::blue());
    // The unit box scaled to a height of 2 around y = 2 spans 1 to 3, and the turn about y leaves
    // that alone; the red box spans 0 to 1.
    EXPECT_NEAR(mesh->bounds().max().y, 3.0f, 1e-4f);
    EXPECT_NEAR(mesh->bounds().min().y, 0.0f, 1e-4f);
    // The placed part keeps facing outward.
    const auto& idx = mesh->submeshes[1];
    for (size_t i = 0; i < idx.size(); i += 3) {
        Vector3 a = mesh->vertices[idx[i]], c = mesh->vertices[idx[i + 1]], d = mesh->vertices[idx[i + 2]];
        // Outward is measured from the part's own centre at (0, 2, 0), not from the centre of the
        // whole figure.
        EXPECT_GT(Vector3::Dot(Vector3::Cross(c - a, d - a), (a + c + d) / 3.0f - Vector3(0, 2, 0)), 0.0f);
    }
}

}  // namespace
