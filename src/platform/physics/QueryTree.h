#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hd {

/// Axis-aligned bounds of one query-tree leaf.
struct QueryBounds {
    float min[3], max[3];
};

/// Our own bounding-volume tree over leaf boxes, for the world's queries. Grouped by layer near the
/// root and split by surface area within a layer; each node holds up to four children's boxes side
/// by side, so one ray test covers all four. Leaves keep the ids they were built with (their index
/// in the input). Moving leaves are refitted in place: same topology, bounds recomputed bottom-up,
/// with a rebuild once the refitted tree has grown too loose. A removed leaf is cut off where it
/// hangs and left out of later rebuilds, so a removal neither rebuilds nor allocates.
class QueryTree {
public:
    /// Four children, their boxes by axis so a ray tests them in four lanes at once.
    struct alignas(16) Node {
        float min[3][4], max[3][4];  // [axis][child]
        int child[4];                // an inner node's index, ~leaf id for a leaf, kNoChild for none
        // Layers of the leaves below each child, all and non-trigger ones: a query whose mask
        // misses them skips the child (the ground rays skip the crowd this way). 0 for no child.
        uint32_t layers[4], solid_layers[4];
    };
    static constexpr int kNoChild = std::numeric_limits<int>::min();

    struct Leaf {
        QueryBounds box;
        int layer;
        bool trigger;
    };

    /// Builds from scratch over `leaves`; leaf i gets id i.
    void Build(std::span<const Leaf> leaves);
    /// New boxes for the leaves (indexed by id, as many as were built; a removed leaf's is
    /// ignored). Keeps the topology unless the tree's inner surface area has grown past
    /// kRebuildGrowth times that of its last build.
    void Refit(std::span<const QueryBounds> boxes);
    /// Leaf `id` is found by no query from now on. Its parents' boxes shrink at the next refit.
    void Remove(int id);
    bool removed(int id) const { return _slot_of[static_cast<size_t>(id)] < 0; }
    void Clear();

    /// Calls leaf(id) for every leaf whose layers meet `mask` (solid leaves only unless
    /// `triggers`) and whose box, and every box above it, `test(const QueryBounds&)` accepts.
    template <class Test, class LeafFn>
    void Walk(uint32_t mask, bool triggers, Test&& test, LeafFn&& leaf) const;

    /// A ray as the tree tests it: `inv` holds 1 / direction by axis (finite: a large value for 0).
    struct Ray {
        float from[3], inv[3];
    };
    /// Calls leaf(id) for the leaves met as in Walk whose boxes the ray crosses within
    /// [0, max_t], nearest box first. `leaf` may lower `max_t` (a closest-hit query does): boxes
    /// entered beyond it are skipped from then on, boxes entered exactly at it are still visited.
    template <class LeafFn>
    void WalkRay(const Ray& ray, uint32_t mask, bool triggers, float& max_t, LeafFn&& leaf) const;

    std::span<const Node> nodes() const { return _nodes; }
    int leafCount() const { return static_cast<int>(_leaves.size()); }
    /// Builds so far, refit-triggered ones included (for tests and benchmarks).
    int buildCount() const { return _builds; }

    /// Refitted inner area beyond this multiple of the built one makes the next refit rebuild.
    static constexpr float kRebuildGrowth = 2.0f;
    /// Binary levels past which the build halves by order, so a walk's stack has a fixed bound.
    static constexpr int kMaxSplitDepth = 40;

private:
    struct Item {  // a leaf while the tree is built
        float centre[3];
        int leaf;
        int layer;
    };
    struct Binary {  // the binary tree the four-wide one is collapsed from
        QueryBounds box;
        int left, right;  // children, or -1 for a leaf
        int leaf;
        uint32_t layers, solid_layers;
    };
    /// Builds over the leaves not removed, keeping their ids.
    void BuildLive();
    int BuildRange(Item* begin, Item* end, int depth);
    int Collapse(int binary);
    float InnerArea() const;

    // A path is at most kMaxSplitDepth levels, 31 layer splits and 24 halvings of under 2^24
    // leaves deep; a walk keeps at most three siblings pending per level and four of the last.
    static constexpr int kMaxDepth = kMaxSplitDepth + 31 + 24;
    static constexpr int kStack = 3 * kMaxDepth + 4;

    std::vector<Node> _nodes;  // parents before their children; the root first
    std::vector<Leaf> _leaves;
    std::vector<int> _slot_of;  // by leaf id: node index * 4 + child where it hangs, -1 once removed
    std::vector<Item> _items;
    std::vector<Binary> _binary;
    float _built_area = 0.0f;
    int _builds = 0;
};

template <class Test, class LeafFn>
void QueryTree::Walk(uint32_t mask, bool triggers, Test&& test, LeafFn&& leaf) const {
    if (_nodes.empty()) return;
    int stack[kStack];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = _nodes[static_cast<size_t>(stack[--top])];
        for (int k = 0; k < 4; ++k) {
            if (!((triggers ? n.layers[k] : n.solid_layers[k]) & mask)) continue;
            const QueryBounds box{{n.min[0][k], n.min[1][k], n.min[2][k]},
                                  {n.max[0][k], n.max[1][k], n.max[2][k]}};
            if (!test(box)) continue;
            if (n.child[k] < 0)
                leaf(~n.child[k]);
            else
                stack[top++] = n.child[k];
        }
    }
}

template <class LeafFn>
void QueryTree::WalkRay(const Ray& ray, uint32_t mask, bool triggers, float& max_t, LeafFn&& leaf) const {
    if (_nodes.empty()) return;
    // Inner children still to visit and where the ray enters them, the nearest on top. Children
    // and distances in arrays of their own: each entry is written and read as the same 4-byte
    // word (an 8-byte read of two 4-byte writes stalls on store forwarding).
    int pending[kStack];
    float pending_t[kStack];
    int top = 0;
#if defined(__SSE2__)
    const __m128 from[3] = {_mm_set1_ps(ray.from[0]), _mm_set1_ps(ray.from[1]), _mm_set1_ps(ray.from[2])};
    const __m128 inv[3] = {_mm_set1_ps(ray.inv[0]), _mm_set1_ps(ray.inv[1]), _mm_set1_ps(ray.inv[2])};
    const __m128i mask4 = _mm_set1_epi32(static_cast<int>(mask));
#endif
    for (int node = 0;;) {
        const Node& n = _nodes[static_cast<size_t>(node)];
        alignas(16) float near[4];
        int hits;
#if defined(__SSE2__)
        __m128 t_near = _mm_setzero_ps(), t_far = _mm_set1_ps(max_t);
        for (int a = 0; a < 3; ++a) {
            const __m128 lo = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.min[a]), from[a]), inv[a]);
            const __m128 hi = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.max[a]), from[a]), inv[a]);
            t_near = _mm_max_ps(t_near, _mm_min_ps(lo, hi));
            t_far = _mm_min_ps(t_far, _mm_max_ps(lo, hi));
        }
        const __m128i layers =
            _mm_load_si128(reinterpret_cast<const __m128i*>(triggers ? n.layers : n.solid_layers));
        const __m128i missed = _mm_cmpeq_epi32(_mm_and_si128(layers, mask4), _mm_setzero_si128());
        hits = _mm_movemask_ps(_mm_andnot_ps(_mm_castsi128_ps(missed), _mm_cmple_ps(t_near, t_far)));
        _mm_store_ps(near, t_near);
#else
        hits = 0;
        for (int k = 0; k < 4; ++k) {
            float t0 = 0.0f, t1 = max_t;
            for (int a = 0; a < 3; ++a) {
                const float lo = (n.min[a][k] - ray.from[a]) * ray.inv[a];
                const float hi = (n.max[a][k] - ray.from[a]) * ray.inv[a];
                t0 = std::max(t0, std::min(lo, hi));
                t1 = std::min(t1, std::max(lo, hi));
            }
            near[k] = t0;
            if (t0 <= t1 && ((triggers ? n.layers[k] : n.solid_layers[k]) & mask)) hits |= 1 << k;
        }
#endif
        // Leaves are tested at once; inner children join the pending ones in order of distance.
        for (; hits; hits &= hits - 1) {
            const int k = __builtin_ctz(static_cast<unsigned>(hits));
            const int child = n.child[k];
            if (child < 0) {
                if (near[k] <= max_t) leaf(~child);
                continue;
            }
            int at = top++;
            for (; at > 0 && pending_t[at - 1] < near[k]; --at) {
                pending[at] = pending[at - 1];
                pending_t[at] = pending_t[at - 1];
            }
            pending[at] = child;
            pending_t[at] = near[k];
        }
        // The nearest pending child that the ray still reaches within max_t.
        do {
            if (top == 0) return;
            --top;
        } while (pending_t[top] > max_t);
        node = pending[top];
    }
}

}  // namespace hd
