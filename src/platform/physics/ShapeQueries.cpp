/*
 * Answers ray and sphere queries by carrying them into the shape's own frame, where it is centred
 * on the origin and lines up with the axes. RayShape solves for the nearest entry distance and a
 * local normal there, then turns only the normal back to world space; a frame without scale leaves
 * distances unchanged. SphereOverlapsShape compares the distance to the closest point of the
 * shape's core with a radius.
 */
#include "platform/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>

namespace hd {
namespace {

// Smaller root of t² + 2bt + c = 0 for a sphere at the origin, which holds only for a unit `d`.
// With o = (0, 0, -5), d = (0, 0, 1) and r = 1: b = -5, c = 24, disc = 1, so t = 4. On a miss `t`
// is left unset.
bool RaySphere(const btVector3& o, const btVector3& d, float r, float& t) {
    const float b = o.dot(d);
    const float c = o.dot(o) - r * r;
    if (c <= 0.0f || b > 0.0f) return false;  // inside, or heading away
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return true;
}

float SegmentParameter(const btVector3& p, int axis, float h) { return std::clamp(float(p[axis]), -h, h); }

}  // namespace

QueryRay::QueryRay(const btVector3& f, const btVector3& d) : from(f), dir(d) {
    for (int i = 0; i < 3; ++i) inv[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
}

bool RayShape(const ExactShape& p, const btTransform& frame, const QueryRay& ray, float max_t, float& out_t,
              btVector3& out_normal) {
    const btMatrix3x3& basis = frame.getBasis();
    const btVector3 o = frame.invXform(ray.from);
    const btVector3 d = basis.transpose() * ray.dir;
    btVector3 n(0, 0, 0);
    float t = 0.0f;
    switch (p.kind) {
        case ColliderShape::eKind::Box: {
            const btVector3& h = p.half_extents;
            if (std::fabs(o.x()) <= h.x() && std::fabs(o.y()) <= h.y() && std::fabs(o.z()) <= h.z()) return false;
            float t_near = -BT_LARGE_FLOAT, t_far = BT_LARGE_FLOAT;
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to this pair of faces cannot cross them, so it either misses
                // outright or the pair sets no limit; this also avoids dividing by zero.
                if (std::fabs(d[i]) < 1e-12f) {
                    if (std::fabs(o[i]) > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / d[i];
                float t2 = (h[i] - o[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                // The ray is inside the box once it has entered all three slabs, so the last entry
                // is the hit and its axis names the face.
                if (t1 > t_near) {
                    t_near = t1;
                    axis = i;
                }
                t_far = std::min(t_far, t2);
                if (t_near > t_far) return false;
            }
            if (axis < 0 || t_near < 0.0f) return false;
            t = t_near;
            n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
            break;
        }
        case ColliderShape::eKind::Sphere: {
            if (!RaySphere(o, d, p.radius, t)) return false;
            n = (o + d * t) / p.radius;
            break;
        }
        case ColliderShape::eKind::Capsule: {
            const int a = p.axis;
            const float h = p.half_segment, r = p.radius;
            btVector3 on_axis(0, 0, 0);
            on_axis[a] = SegmentParameter(o, a, h);
            if ((o - on_axis).length2() <= r * r) return false;
            bool hit = false;
            float best = BT_LARGE_FLOAT;
            // Dropping the axis component turns the side into a circle test. `dp` is no longer
            // unit length, hence the A terms.
            btVector3 op = o, dp = d;
            op[a] = 0.0f;
            dp[a] = 0.0f;
            const float A = dp.dot(dp), B = op.dot(dp), C = op.dot(op) - r * r;
            if (A > 1e-12f) {
                const float disc = B * B - A * C;
                if (disc >= 0.0f) {
                    const float tc = (-B - std::sqrt(disc)) / A;
                    const float y = o[a] + d[a] * tc;
                    // The cylinder is solved as endless; beyond the cap centres the spheres below
                    // take over.
                    if (tc >= 0.0f && std::fabs(y) <= h) {
                        hit = true;
                        best = tc;
                    }
                }
            }
            // Whole spheres will do: their inner halves lie within the capsule, so a ray from
            // outside cannot meet them before its surface.
            for (float s : {-h, h}) {
                btVector3 c(0, 0, 0);
                c[a] = s;
                float ts;
                if (RaySphere(o - c, d, r, ts) && ts < best) {
                    hit = true;
                    best = ts;
                }
            }
            if (!hit) return false;
            t = best;
            const btVector3 q = o + d * t;
            btVector3 axis_point(0, 0, 0);
            axis_point[a] = SegmentParameter(q, a, h);
            n = (q - axis_point) / r;
            break;
        }
    }
    if (t > max_t) return false;
    out_t = t;
    out_normal = (basis * n).normalized();
    return true;
}

bool SphereOverlapsShape(const ExactShape& p, const btTransform& frame, const btVector3& center, float radius) {
    const btVector3 c = frame.invXform(center);
    switch (p.kind) {
        case ColliderShape::eKind::Box: {
            const btVector3& h = p.half_extents;
            // Clamping gives the box's closest point, or `c` itself when the centre is inside,
            // making the distance zero.
            btVector3 q(std::clamp(float(c.x()), -h.x(), h.x()), std::clamp(float(c.y()), -h.y(), h.y()),
                        std::clamp(float(c.z()), -h.z(), h.z()));
            return (c - q).length2() <= radius * radius;
        }
        case ColliderShape::eKind::Sphere: {
            const float r = p.radius + radius;
            return c.length2() <= r * r;
        }
        case ColliderShape::eKind::Capsule: {
            btVector3 q(0, 0, 0);
            q[p.axis] = SegmentParameter(c, p.axis, p.half_segment);
            const float r = p.radius + radius;
            return (c - q).length2() <= r * r;
        }
    }
    return false;
}

}  // namespace hd
