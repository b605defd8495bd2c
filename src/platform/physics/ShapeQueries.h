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

/// A ray with what its box tests need precomputed; `dir` has unit length.
struct QueryRay {
    btVector3 from, dir, inv;
    unsigned signs[3];
    QueryRay(const btVector3& f, const btVector3& d);
    /// Whether the ray meets the box within [0, max_t].
    bool HitsBox(const float* lo, const float* hi, float max_t) const {
        float t0 = 0.0f, t1 = max_t;
        for (int i = 0; i < 3; ++i) {
            const float a = ((signs[i] ? hi[i] : lo[i]) - from[i]) * inv[i];
            const float b = ((signs[i] ? lo[i] : hi[i]) - from[i]) * inv[i];
            t0 = a > t0 ? a : t0;
            t1 = b < t1 ? b : t1;
        }
        return t0 <= t1;
    }
};

/// The ray's first hit on the shape placed at `frame` within `max_t`: distance and outward unit
/// normal. A ray that starts inside the shape misses it.
bool RayShape(const ExactShape& shape, const btTransform& frame, const QueryRay& ray, float max_t, float& out_t,
              btVector3& out_normal);
/// Whether the sphere touches the shape placed at `frame`.
bool SphereOverlapsShape(const ExactShape& shape, const btTransform& frame, const btVector3& center, float radius);

}  // namespace hd
