#pragma once
// Private to the physics module: exact ray and sphere tests against one collider's shape.
#include <LinearMath/btTransform.h>

#include "platform/physics/Collider.h"

namespace hd {

/// A collider's scaled shape as the exact queries see it, in its collision object's frame.
struct ExactShape {
    ColliderShape::eKind kind = ColliderShape::eKind::Box;
    btVector3 half_extents{0, 0, 0};  // box
    float radius = 0.0f;              // sphere, capsule
    float half_segment = 0.0f;        // capsule: half the distance between the cap centres
    int axis = 1;                     // capsule
};

/// A ray with what its box tests need precomputed; `dir` has unit length, `inv` is 1 / dir by axis
/// (a large finite value for 0, so a box test never makes a NaN).
struct QueryRay {
    btVector3 from, dir, inv;
    QueryRay(const btVector3& f, const btVector3& d);
};

/// The ray's first hit on the shape placed at `frame` within `max_t`: distance and outward unit
/// normal. A ray that starts inside the shape misses it.
bool RayShape(const ExactShape& shape, const btTransform& frame, const QueryRay& ray, float max_t, float& out_t,
              btVector3& out_normal);
/// Whether the sphere touches the shape placed at `frame`.
bool SphereOverlapsShape(const ExactShape& shape, const btTransform& frame, const btVector3& center, float radius);

}  // namespace hd
