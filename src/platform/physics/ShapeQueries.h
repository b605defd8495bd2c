#pragma once
// Private to the physics module: exact ray and sphere tests against one collider's shape.
#include <LinearMath/btTransform.h>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
    __m128 from4, inv4;  // the same with a zero fourth lane
#endif
    QueryRay(const btVector3& f, const btVector3& d);
    /// Whether the ray meets the box within [0, max_t]. `lo` and `hi` are read as four floats
    /// each; the fourth is ignored.
    bool HitsBox(const float* lo, const float* hi, float max_t) const {
#if defined(__SSE2__)
        const __m128 keep = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        // The fourth lane is cleared before any arithmetic: read as a float, the index there is
        // a denormal, which would take the slow path of every operation.
        const __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_and_ps(_mm_loadu_ps(lo), keep), from4), inv4);
        const __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_and_ps(_mm_loadu_ps(hi), keep), from4), inv4);
        __m128 near = _mm_min_ps(a, b);  // the fourth lane is 0, neutral for the entry
        __m128 far = _mm_or_ps(_mm_and_ps(_mm_max_ps(a, b), keep), _mm_andnot_ps(keep, _mm_set1_ps(max_t)));
        near = _mm_max_ps(near, _mm_shuffle_ps(near, near, _MM_SHUFFLE(1, 0, 3, 2)));
        near = _mm_max_ps(near, _mm_shuffle_ps(near, near, _MM_SHUFFLE(2, 3, 0, 1)));
        far = _mm_min_ps(far, _mm_shuffle_ps(far, far, _MM_SHUFFLE(1, 0, 3, 2)));
        far = _mm_min_ps(far, _mm_shuffle_ps(far, far, _MM_SHUFFLE(2, 3, 0, 1)));
        return std::max(_mm_cvtss_f32(near), 0.0f) <= std::min(_mm_cvtss_f32(far), max_t);
#else
        float t0 = 0.0f, t1 = max_t;
        for (int i = 0; i < 3; ++i) {
            const float a = (lo[i] - from[i]) * inv[i];
            const float b = (hi[i] - from[i]) * inv[i];
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        return t0 <= t1;
#endif
    }
};

/// The ray's first hit on the shape placed at `frame` within `max_t`: distance and outward unit
/// normal. A ray that starts inside the shape misses it.
bool RayShape(const ExactShape& shape, const btTransform& frame, const QueryRay& ray, float max_t, float& out_t,
              btVector3& out_normal);
/// Whether the sphere touches the shape placed at `frame`.
bool SphereOverlapsShape(const ExactShape& shape, const btTransform& frame, const btVector3& center, float radius);

}  // namespace hd
