#include "platform/physics/SegmentBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hd {

float SegmentBoxClosest(Vector3 a, Vector3 b, Vector3 half, float& dist2) {
    const Vector3 d = b - a;
    auto distance2 = [&](float t) {
        float s = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + d[i] * t;
            const float out = std::fabs(p) - half[i];
            if (out > 0.0f) s += out * out;
        }
        return s;
    };
    // The squared distance is convex and piecewise quadratic in t, with pieces bounded where the
    // point crosses a face plane: minimise each piece exactly and keep the best.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0.0f;
    cuts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) continue;
        for (float face : {-half[i], half[i]}) {
            const float t = (face - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    // At most eight cuts: insertion order is cheapest, and std::sort's path for long ranges makes
    // GCC warn about bounds it cannot see are never reached.
    for (int k = 1; k < n; ++k)
        for (int j = k; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    float best_t = 0.0f, best = distance2(0.0f);
    auto consider = [&](float t) {
        const float v = distance2(t);
        if (v < best) best = v, best_t = t;
    };
    for (int k = 0; k + 1 < n; ++k) {
        const float lo = cuts[k], hi = cuts[k + 1];
        consider(hi);
        // Inside the piece each axis is either within the slab or outside on a fixed side.
        const float mid = 0.5f * (lo + hi);
        float num = 0.0f, den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + d[i] * mid;
            if (std::fabs(p) <= half[i]) continue;
            const float face = p > 0.0f ? half[i] : -half[i];
            num += (face - a[i]) * d[i];
            den += d[i] * d[i];
        }
        if (den > 0.0f) {
            const float t = num / den;
            if (t > lo && t < hi) consider(t);
        }
    }
    dist2 = best;
    return best_t;
}

}  // namespace hd
