#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace hd {

/// Axis-aligned bounds of one query-tree leaf.
struct QueryBounds {
    float min[3], max[3];
};

/// Our own bounding-volume tree over leaf boxes, for the world's queries. Grouped by layer near the
/// root and split by surface area within a layer; stored depth-first, each node holding the index
/// to go to when its box is missed. Leaves keep the ids they were built with (their index in the
/// input). Moving leaves are refitted in place: same topology, bounds recomputed bottom-up, with a
/// rebuild once the refitted tree has grown too loose.
class QueryTree {
public:
    // Each corner shares 16 bytes with an index, so a box test loads it in one go.
    struct Node {
        float min[3];
        int escape;  // first node after this subtree
        float max[3];
        int leaf;  // leaf id, or -1 for an inner node (its children are this + 1 and nodes[this + 1].escape)
        // Layers of the leaves below, all and non-trigger ones: a query whose mask misses them
        // skips the whole subtree (the ground rays skip the crowd this way).
        uint32_t layers, solid_layers;
    };
    struct Leaf {
        QueryBounds box;
        int layer;
        bool trigger;
    };

    /// Builds from scratch over `leaves`; leaf i gets id i.
    void Build(std::span<const Leaf> leaves);
    /// New boxes for the leaves (indexed by id, as many as were built). Keeps the topology unless
    /// the tree's inner surface area has grown past kRebuildGrowth times that of its last build.
    void Refit(std::span<const QueryBounds> boxes);
    void Clear();

    /// Calls leaf(id) for every leaf whose layers meet `mask` (solid leaves only unless
    /// `triggers`) and whose box `test(node)` accepts on the way down.
    template <class Test, class LeafFn>
    void Walk(uint32_t mask, bool triggers, Test&& test, LeafFn&& leaf) const {
        const Node* nodes = _nodes.data();
        const int count = static_cast<int>(_nodes.size());
        for (int i = 0; i < count;) {
            const Node& n = nodes[i];
            if (!((triggers ? n.layers : n.solid_layers) & mask) || !test(n)) {
                i = n.escape;
                continue;
            }
            if (n.leaf >= 0) leaf(n.leaf);
            ++i;
        }
    }

    std::span<const Node> nodes() const { return _nodes; }
    int leafCount() const { return static_cast<int>(_leaves.size()); }
    /// Builds so far, refit-triggered ones included (for tests and benchmarks).
    int buildCount() const { return _builds; }

    /// Refitted inner area beyond this multiple of the built one makes the next refit rebuild.
    static constexpr float kRebuildGrowth = 2.0f;

private:
    struct Item {  // a leaf while the tree is built
        float centre[3];
        int leaf;
        int layer;
    };
    void BuildRange(Item* begin, Item* end);
    float InnerArea() const;

    std::vector<Node> _nodes;
    std::vector<Leaf> _leaves;
    std::vector<Item> _items;
    float _built_area = 0.0f;
    int _builds = 0;
};

}  // namespace hd
