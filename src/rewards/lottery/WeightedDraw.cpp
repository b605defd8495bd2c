/*
 * Turns integer weights into a winning index: Draw gets the total from Sum, draws a number up to
 * it and hands that to Pick.
 */
#include "rewards/lottery/WeightedDraw.h"

#include <algorithm>
#include <climits>

#include "platform/core/Random.h"

long long WeightedDraw::Sum(std::span<const int> weights) {
    long long sum = 0;
    for (int w : weights) sum += std::max(w, 0);
    return sum;
}

// With weights 2, 0, 3 the sum is 5: index 0 leaves 3 and wins for r from 3 to 5, index 2 leaves 0
// and wins for 0 to 2.
int WeightedDraw::Pick(std::span<const int> weights, long long r) {
    long long rest = Sum(weights);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        rest -= weights[i];
        if (r >= rest) return static_cast<int>(i);
    }
    return 0;
}

int WeightedDraw::Draw(std::span<const int> weights) {
    const long long sum = Sum(weights);
    if (sum <= 0) return 0;
    long long r;
    // Keeps sum + 1 within an int.
    if (sum < INT_MAX) {
        r = hd::Random::Range(0, static_cast<int>(sum) + 1);
    } else {
        // Tables whose weights add up past an int still draw from the same stream.
        hd::RandomStream& s = hd::Random::stream();
        const unsigned long long wide = (static_cast<unsigned long long>(s.NextUInt()) << 32) | s.NextUInt();
        r = static_cast<long long>(wide % static_cast<unsigned long long>(sum + 1));
    }
    return Pick(weights, r);
}
