/*
 * Builds and maintains a bounding-box tree with four children per node, whose slots carry layer
 * masks for filtering. A build sorts the live leaves, splits them into a binary tree and collapses
 * that into the wide nodes. Afterwards Remove empties single slots and Refit takes in moved boxes,
 * rebuilding once the boxes have grown too much. A child value of zero or more is a node index, a
 * leaf is stored as the complement of its id, and kNoChild marks an empty slot. _slot_of leads
 * from a leaf id back to its slot and is negative once the leaf is removed.
 */
#include "platform/physics/QueryTree.h"

#include <algorithm>

#include "platform/core/Assert.h"

namespace hd {
namespace {

// Boxes start inverted, from +kHuge to -kHuge, so the first min and max replace both ends.
constexpr float kHuge = 1e30f;

// Half the surface area: a 1 by 2 by 3 box gives 2 + 6 + 3 = 11. Areas are only compared with each
// other, so the factor of two drops out.
float Area(const float* lo, const float* hi) {
    const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
    return x * y + y * z + z * x;
}

// The box around a node's children (its empty slots hold inverted boxes, neutral here).
QueryBounds Union(const QueryTree::Node& n) {
    QueryBounds b;
    for (int a = 0; a < 3; ++a) {
        b.min[a] = std::min(std::min(n.min[a][0], n.min[a][1]), std::min(n.min[a][2], n.min[a][3]));
        b.max[a] = std::max(std::max(n.max[a][0], n.max[a][1]), std::max(n.max[a][2], n.max[a][3]));
    }
    return b;
}

}  // namespace

void QueryTree::Clear() {
    _nodes.clear();
    _leaves.clear();
    _slot_of.clear();
    _built_area = 0.0f;
}

void QueryTree::Build(std::span<const Leaf> leaves) {
    HD_ASSERT(leaves.size() < (size_t(1) << 24));  // keeps the depth, and so the walk's stack, bounded
    _leaves.assign(leaves.begin(), leaves.end());
    // Zero only marks each leaf as live, since BuildLive skips negative entries; Collapse writes
    // the real slots.
    _slot_of.assign(_leaves.size(), 0);
    BuildLive();
}

void QueryTree::BuildLive() {
    ++_builds;
    _nodes.clear();
    _items.clear();
    _binary.clear();
    for (size_t i = 0; i < _leaves.size(); ++i) {
        // Removed leaves stay in _leaves, so the ids of the others don't shift.
        if (_slot_of[i] < 0) continue;
        const QueryBounds& b = _leaves[i].box;
        Item item;
        for (int k = 0; k < 3; ++k) item.centre[k] = 0.5f * (b.min[k] + b.max[k]);
        item.leaf = static_cast<int>(i);
        item.layer = _leaves[i].layer;
        _items.push_back(item);
    }
    // By layer, then id: the order a stable sort would give, without the buffer one takes.
    std::sort(_items.begin(), _items.end(),
              [](const Item& x, const Item& y) { return x.layer != y.layer ? x.layer < y.layer : x.leaf < y.leaf; });
    // Collapse adds its own node before its children, which makes the root node 0. With no live
    // leaves there are no nodes at all.
    if (!_items.empty()) Collapse(BuildRange(_items.data(), _items.data() + _items.size(), 0));
    _built_area = InnerArea();
}

int QueryTree::BuildRange(Item* begin, Item* end, int depth) {
    const int index = static_cast<int>(_binary.size());
    _binary.push_back({});
    float lo[3] = {kHuge, kHuge, kHuge}, hi[3] = {-kHuge, -kHuge, -kHuge};
    float clo[3] = {kHuge, kHuge, kHuge}, chi[3] = {-kHuge, -kHuge, -kHuge};
    // `solid` leaves out triggers, so a subtree's mask tells whether a layer has anything but
    // triggers below.
    uint32_t layers = 0, solid = 0;
    for (const Item* it = begin; it != end; ++it) {
        const Leaf& l = _leaves[static_cast<size_t>(it->leaf)];
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], l.box.min[i]);
            hi[i] = std::max(hi[i], l.box.max[i]);
            clo[i] = std::min(clo[i], it->centre[i]);
            chi[i] = std::max(chi[i], it->centre[i]);
        }
        layers |= 1u << (l.layer & 31);
        if (!l.trigger) solid |= 1u << (l.layer & 31);
    }
    int leaf = -1;
    if (end - begin == 1) {
        leaf = begin->leaf;
    } else {
        Item* mid = nullptr;
        // The range is sorted by layer, so comparing its ends shows whether it holds more than
        // one.
        if (begin->layer != (end - 1)->layer) {
            // Items come sorted by layer: split at the layer boundary nearest the middle, so a
            // masked query drops whole layers near the root.
            Item* half = begin + (end - begin) / 2;
            Item* up = std::upper_bound(begin, end, half->layer, [](int l, const Item& x) { return l < x.layer; });
            Item* down = std::lower_bound(begin, end, half->layer, [](const Item& x, int l) { return x.layer < l; });
            // For layers 1 1 2 2 2 3 the middle is index 3, with boundaries at 2 and 5; 2 is
            // nearer, so the split is two and four. A boundary at either end of the range would
            // leave one side empty and is passed over for the other.
            mid = (up != end && (up - half <= half - down || down == begin)) ? up : down;
        } else {
            // One layer: the binned surface-area split along the widest spread of centres.
            int axis = 0;
            for (int i = 1; i < 3; ++i)
                if (chi[i] - clo[i] > chi[axis] - clo[axis]) axis = i;
            const float extent = chi[axis] - clo[axis];
            // Nearly equal centres would make the bin scale blow up, and past kMaxSplitDepth
            // uneven splits must stop. Both cases fall through to halving, which bounds the
            // remaining depth.
            if (extent > 1e-6f && depth < kMaxSplitDepth) {
                constexpr int kBins = 12;
                struct Bin {
                    float lo[3] = {kHuge, kHuge, kHuge};
                    float hi[3] = {-kHuge, -kHuge, -kHuge};
                    int count = 0;
                    void Add(const float* a, const float* b) {
                        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], a[i]), hi[i] = std::max(hi[i], b[i]);
                    }
                    // An empty bin range still has its inverted box, whose area overflows to
                    // infinity; times zero that would be NaN, hence the test.
                    float Cost() const { return count == 0 ? 0.0f : Area(lo, hi) * static_cast<float>(count); }
                };
                const float scale = kBins / extent;
                // With an extent of 6 the scale is 2: an offset of 2.6 lands in bin 5, and the far
                // end, 6, gives 12 and is capped to 11.
                auto bin_of = [&](const Item& x) {
                    return std::min(kBins - 1, static_cast<int>((x.centre[axis] - clo[axis]) * scale));
                };
                Bin bins[kBins];
                for (const Item* it = begin; it != end; ++it) {
                    Bin& bin = bins[bin_of(*it)];
                    const QueryBounds& b = _leaves[static_cast<size_t>(it->leaf)].box;
                    bin.Add(b.min, b.max);
                    ++bin.count;
                }
                // Cost of splitting after bin k: each side's area times its count.
                float right_cost[kBins] = {};
                Bin acc;
                // Sweeping from the right leaves in right_cost[k] the cost of bins k + 1 to 11,
                // which the sweep from the left then adds to its own.
                for (int k = kBins - 1; k > 0; --k) {
                    acc.Add(bins[k].lo, bins[k].hi);
                    acc.count += bins[k].count;
                    right_cost[k - 1] = acc.Cost();
                }
                acc = Bin{};
                int best = -1;
                float best_cost = kHuge;
                for (int k = 0; k + 1 < kBins; ++k) {
                    acc.Add(bins[k].lo, bins[k].hi);
                    acc.count += bins[k].count;
                    const float cost = acc.Cost() + right_cost[k];
                    // Both sides must hold items, or the recursion would be handed an empty range.
                    if (acc.count > 0 && acc.count < end - begin && cost < best_cost) {
                        best_cost = cost;
                        best = k;
                    }
                }
                // Uses the same bin_of as the counting, so the sides come out with the counts just
                // weighed.
                if (best >= 0) mid = std::partition(begin, end, [&](const Item& x) { return bin_of(x) <= best; });
            }
            if (!mid) {
                // Centres together: halve by order.
                mid = begin + (end - begin) / 2;
                // Ties go by leaf id, so equal centres don't leave the choice of halves open.
                std::nth_element(begin, mid, end, [&](const Item& x, const Item& y) {
                    return x.centre[axis] != y.centre[axis] ? x.centre[axis] < y.centre[axis] : x.leaf < y.leaf;
                });
            }
        }
        const int left = BuildRange(begin, mid, depth + 1);
        const int right = BuildRange(mid, end, depth + 1);
        // The recursive calls grow _binary and may move it, so the entry is reached by index and
        // no reference is held across them.
        _binary[static_cast<size_t>(index)].left = left;
        _binary[static_cast<size_t>(index)].right = right;
    }
    Binary& b = _binary[static_cast<size_t>(index)];
    for (int i = 0; i < 3; ++i) {
        b.box.min[i] = lo[i];
        b.box.max[i] = hi[i];
    }
    // A negative `left` is how Collapse recognises a leaf.
    if (leaf >= 0) b.left = b.right = -1;
    b.leaf = leaf;
    b.layers = layers;
    b.solid_layers = solid;
    return index;
}

int QueryTree::Collapse(int binary) {
    // The node takes the binary node's two children, then opens its largest inner child into
    // that one's two until it has four: the layer and surface-area splits stay as they were, a
    // node spanning about two of their levels.
    int children[4] = {_binary[static_cast<size_t>(binary)].left, _binary[static_cast<size_t>(binary)].right};
    int count = _binary[static_cast<size_t>(binary)].left < 0 ? 0 : 2;
    if (count == 0) children[count++] = binary;  // a tree of one leaf
    // Eight leaves in balanced halves start as 4 and 4 and end as 2, 2, 2 and 2. The loop stops
    // early when only leaves remain, which leaves slots empty.
    while (count < 4) {
        int widest = -1;
        float widest_area = -1.0f;
        for (int k = 0; k < count; ++k) {
            const Binary& c = _binary[static_cast<size_t>(children[k])];
            const float area = Area(c.box.min, c.box.max);
            if (c.left >= 0 && area > widest_area) widest = k, widest_area = area;
        }
        if (widest < 0) break;
        const Binary& c = _binary[static_cast<size_t>(children[widest])];
        children[widest] = c.left;
        children[count++] = c.right;
    }
    // Taking the index before the recursion puts each parent ahead of its children, the order
    // Refit depends on.
    const int index = static_cast<int>(_nodes.size());
    _nodes.push_back({});
    for (int k = 0; k < 4; ++k) {
        Node& n = _nodes[static_cast<size_t>(index)];
        if (k >= count) {
            for (int a = 0; a < 3; ++a) n.min[a][k] = kHuge, n.max[a][k] = -kHuge;
            n.child[k] = kNoChild;
            n.layers[k] = n.solid_layers[k] = 0;
            continue;
        }
        // Collapse doesn't add to _binary, so `c` outlives the recursive call, while `n` may not.
        const Binary& c = _binary[static_cast<size_t>(children[k])];
        for (int a = 0; a < 3; ++a) n.min[a][k] = c.box.min[a], n.max[a][k] = c.box.max[a];
        n.layers[k] = c.layers;
        n.solid_layers[k] = c.solid_layers;
        // Collapse grows _nodes: index again afterwards.
        const int child = c.left < 0 ? ~c.leaf : Collapse(children[k]);
        _nodes[static_cast<size_t>(index)].child[k] = child;
        // Node and slot in one number: node 3, slot 2 is 14, and Remove gets them back as 14 / 4
        // and 14 % 4.
        if (child < 0) _slot_of[static_cast<size_t>(c.leaf)] = index * 4 + k;
    }
    return index;
}

// Removing an id twice does nothing. The boxes and masks of the nodes above stay as they were,
// larger than needed but still covering the other leaves, until Refit or a rebuild.
void QueryTree::Remove(int id) {
    HD_ASSERT(id >= 0 && static_cast<size_t>(id) < _leaves.size());
    int& slot = _slot_of[static_cast<size_t>(id)];
    if (slot < 0) return;
    // Its slot becomes an empty one: no layers, an inverted box (neutral in a parent's union).
    Node& n = _nodes[static_cast<size_t>(slot / 4)];
    const int k = slot % 4;
    for (int a = 0; a < 3; ++a) n.min[a][k] = kHuge, n.max[a][k] = -kHuge;
    n.child[k] = kNoChild;
    n.layers[k] = n.solid_layers[k] = 0;
    slot = -1;
}

// Takes one box per id given to Build, in that order, removed ones included, though no slot uses
// those. The boxes are also stored in _leaves because a rebuild reads them from there.
void QueryTree::Refit(std::span<const QueryBounds> boxes) {
    HD_ASSERT(boxes.size() == _leaves.size());
    for (size_t i = 0; i < boxes.size(); ++i) _leaves[i].box = boxes[i];
    // Children sit after their parent, so one backward pass sees a node's children first.
    Node* nodes = _nodes.data();
    float area = 0.0f;
    for (int i = static_cast<int>(_nodes.size()) - 1; i >= 0; --i) {
        Node& n = nodes[i];
        for (int k = 0; k < 4; ++k) {
            const int child = n.child[k];
            // Tested first, so an empty slot is never taken for a leaf id or a node index.
            if (child == kNoChild) continue;
            if (child < 0) {
                const QueryBounds& b = boxes[static_cast<size_t>(~child)];
                for (int a = 0; a < 3; ++a) n.min[a][k] = b.min[a], n.max[a][k] = b.max[a];
                continue;
            }
            const QueryBounds b = Union(nodes[child]);
            for (int a = 0; a < 3; ++a) n.min[a][k] = b.min[a], n.max[a][k] = b.max[a];
            // The inverted box must also stay out of the sum, where its overflowing area would
            // force a rebuild.
            if (b.min[0] > b.max[0]) {
                n.layers[k] = n.solid_layers[k] = 0;  // every leaf below was removed
                continue;
            }
            area += Area(b.min, b.max);
        }
    }
    if (!_nodes.empty()) {
        // Once every leaf is removed this box is inverted too; its area overflows, and the rebuild
        // that follows leaves the tree empty.
        const QueryBounds root = Union(nodes[0]);
        area += Area(root.min, root.max);
    }
    // Moving leaves stretch and overlap the boxes without changing the tree's shape, so the total
    // area shows how far it has worn since the build. The strict comparison keeps an empty tree, 0
    // against 0, from rebuilding.
    if (area > kRebuildGrowth * _built_area) BuildLive();
}

float QueryTree::InnerArea() const {
    // Every inner node's box: the root's, and each inner child's as its parent holds it.
    if (_nodes.empty()) return 0.0f;
    const QueryBounds root = Union(_nodes[0]);
    float area = Area(root.min, root.max);
    for (const Node& n : _nodes)
        for (int k = 0; k < 4; ++k) {
            // Leaf boxes don't count, as their area is the same however the tree is arranged.
            // Refit must sum the same set of boxes, or its comparison with _built_area would mean
            // nothing.
            if (n.child[k] < 0) continue;
            const float lo[3] = {n.min[0][k], n.min[1][k], n.min[2][k]}, hi[3] = {n.max[0][k], n.max[1][k], n.max[2][k]};
            area += Area(lo, hi);
        }
    return area;
}

}  // namespace hd
