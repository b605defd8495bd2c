#pragma once
#include <span>

/// The weighted draw of the spin, the chest and the gift box. S is the sum of the weights (a
/// negative one counts as 0); r is uniform in [0, S] inclusive; the entries of positive weight
/// are walked in order, taking each weight off S, and the first with r >= S wins. So the first
/// positive entry wins with chance (w + 1) / (S + 1), every later one with w / (S + 1).
class WeightedDraw {
public:
    /// The winning index on the shared random stream; 0 when no weight is positive (an empty
    /// table included: callers check the index against their table).
    static int Draw(std::span<const int> weights);
    /// The index a given r in [0, S] picks (what Draw does after drawing r).
    static int Pick(std::span<const int> weights, long long r);
    /// S: the sum of the positive weights.
    static long long Sum(std::span<const int> weights);
};
