#include "platform/physics/QueryTree.h"

#include <algorithm>

#include "platform/core/Assert.h"

namespace hd {
namespace {

constexpr float kHuge = 1e30f;

float Area(const float* lo, const float* hi) {
    const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
    return x * y + y * z + z * x;
}

}  // namespace

void QueryTree::Clear() {
    _nodes.clear();
    _leaves.clear();
    _built_area = 0.0f;
}

void QueryTree::Build(std::span<const Leaf> leaves) {
    ++_builds;
    if (leaves.data() != _leaves.data()) _leaves.assign(leaves.begin(), leaves.end());
    _nodes.clear();
    _items.clear();
    for (size_t i = 0; i < _leaves.size(); ++i) {
        const QueryBounds& b = _leaves[i].box;
        Item item;
        for (int k = 0; k < 3; ++k) item.centre[k] = 0.5f * (b.min[k] + b.max[k]);
        item.leaf = static_cast<int>(i);
        item.layer = _leaves[i].layer;
        _items.push_back(item);
    }
    std::stable_sort(_items.begin(), _items.end(), [](const Item& x, const Item& y) { return x.layer < y.layer; });
    if (!_items.empty()) BuildRange(_items.data(), _items.data() + _items.size());
    _built_area = InnerArea();
}

void QueryTree::BuildRange(Item* begin, Item* end) {
    const int index = static_cast<int>(_nodes.size());
    _nodes.push_back({});
    float lo[3] = {kHuge, kHuge, kHuge}, hi[3] = {-kHuge, -kHuge, -kHuge};
    float clo[3] = {kHuge, kHuge, kHuge}, chi[3] = {-kHuge, -kHuge, -kHuge};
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
        if (begin->layer != (end - 1)->layer) {
            // Items come sorted by layer: split at the layer boundary nearest the middle, so a
            // masked query drops whole layers near the root.
            Item* half = begin + (end - begin) / 2;
            Item* up = std::upper_bound(begin, end, half->layer, [](int l, const Item& x) { return l < x.layer; });
            Item* down = std::lower_bound(begin, end, half->layer, [](const Item& x, int l) { return x.layer < l; });
            mid = (up != end && (up - half <= half - down || down == begin)) ? up : down;
        } else {
            // One layer: the binned surface-area split along the widest spread of centres.
            int axis = 0;
            for (int i = 1; i < 3; ++i)
                if (chi[i] - clo[i] > chi[axis] - clo[axis]) axis = i;
            const float extent = chi[axis] - clo[axis];
            if (extent > 1e-6f) {
                constexpr int kBins = 12;
                struct Bin {
                    float lo[3] = {kHuge, kHuge, kHuge};
                    float hi[3] = {-kHuge, -kHuge, -kHuge};
                    int count = 0;
                    void Add(const float* a, const float* b) {
                        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], a[i]), hi[i] = std::max(hi[i], b[i]);
                    }
                    float Cost() const { return count == 0 ? 0.0f : Area(lo, hi) * static_cast<float>(count); }
                };
                const float scale = kBins / extent;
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
                    if (acc.count > 0 && acc.count < end - begin && cost < best_cost) {
                        best_cost = cost;
                        best = k;
                    }
                }
                if (best >= 0) mid = std::partition(begin, end, [&](const Item& x) { return bin_of(x) <= best; });
            }
            if (!mid) {
                // Centres together: halve by order.
                mid = begin + (end - begin) / 2;
                std::nth_element(begin, mid, end, [&](const Item& x, const Item& y) {
                    return x.centre[axis] != y.centre[axis] ? x.centre[axis] < y.centre[axis] : x.leaf < y.leaf;
                });
            }
        }
        BuildRange(begin, mid);
        BuildRange(mid, end);
    }
    Node& n = _nodes[static_cast<size_t>(index)];
    for (int i = 0; i < 3; ++i) {
        n.min[i] = lo[i];
        n.max[i] = hi[i];
    }
    n.escape = static_cast<int>(_nodes.size());
    n.leaf = leaf;
    n.layers = layers;
    n.solid_layers = solid;
}

void QueryTree::Refit(std::span<const QueryBounds> boxes) {
    HD_ASSERT(boxes.size() == _leaves.size());
    for (size_t i = 0; i < boxes.size(); ++i) _leaves[i].box = boxes[i];
    // Children sit after their parent, so one backward pass sees both before the parent.
    Node* nodes = _nodes.data();
    float area = 0.0f;
    for (int i = static_cast<int>(_nodes.size()) - 1; i >= 0; --i) {
        Node& n = nodes[i];
        if (n.leaf >= 0) {
            const QueryBounds& b = boxes[static_cast<size_t>(n.leaf)];
            for (int k = 0; k < 3; ++k) n.min[k] = b.min[k], n.max[k] = b.max[k];
            continue;
        }
        const Node& a = nodes[i + 1];
        const Node& b = nodes[a.escape];
        for (int k = 0; k < 3; ++k) {
            n.min[k] = std::min(a.min[k], b.min[k]);
            n.max[k] = std::max(a.max[k], b.max[k]);
        }
        area += Area(n.min, n.max);
    }
    if (area > kRebuildGrowth * _built_area) Build(_leaves);
}

float QueryTree::InnerArea() const {
    float area = 0.0f;
    for (const Node& n : _nodes)
        if (n.leaf < 0) area += Area(n.min, n.max);
    return area;
}

}  // namespace hd
