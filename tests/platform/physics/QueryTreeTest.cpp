#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Random.h"
#include "platform/physics/QueryTree.h"

using namespace hd;

namespace {

QueryBounds Box(Vector3 centre, Vector3 half) {
    return {{centre.x - half.x, centre.y - half.y, centre.z - half.z}, {centre.x + half.x, centre.y + half.y, centre.z + half.z}};
}

bool Overlaps(const float* lo, const float* hi, const QueryBounds& b) {
    for (int i = 0; i < 3; ++i)
        if (hi[i] < b.min[i] || lo[i] > b.max[i]) return false;
    return true;
}

// A floor and walls on two layers, a crowd of small boxes on a third, a few trigger zones.
class QueryTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RandomStream rng(17);
        leaves.push_back({Box({0, -0.5f, 100}, {10, 0.5f, 110}), 10, false});
        for (int i = 0; i < 40; ++i) leaves.push_back({Box({rng.Range(-8.0f, 8.0f), 1, rng.Range(10.0f, 200.0f)}, {1.5f, 1, 0.25f}), 14, false});
        for (int i = 0; i < 500; ++i) {
            centres.push_back({rng.Range(-9.0f, 9.0f), 0.9f, rng.Range(0.0f, 200.0f)});
            leaves.push_back({Box(centres.back(), {0.4f, 0.95f, 0.4f}), 24, false});
        }
        for (int i = 0; i < 10; ++i) leaves.push_back({Box({rng.Range(-8.0f, 8.0f), 1, rng.Range(0.0f, 200.0f)}, {2, 2, 2}), 12, true});
        tree.Build(leaves);
    }
    std::vector<QueryBounds> Boxes() const {
        std::vector<QueryBounds> out;
        for (const QueryTree::Leaf& l : leaves) out.push_back(l.box);
        return out;
    }
    void MoveCrowd(RandomStream& rng, float step) {
        for (size_t i = 0; i < centres.size(); ++i) {
            centres[i] += Vector3{rng.Range(-step, step), 0, rng.Range(-step, step)};
            leaves[41 + i].box = Box(centres[i], {0.4f, 0.95f, 0.4f});
        }
    }
    // Every leaf the tree reports for random query boxes and masks is exactly what testing each
    // leaf gives.
    void ExpectSameAsBruteForce(RandomStream& rng) {
        for (int q = 0; q < 300; ++q) {
            const Vector3 c{rng.Range(-12.0f, 12.0f), rng.Range(-1.0f, 3.0f), rng.Range(-10.0f, 260.0f)};
            const float r = rng.Range(0.1f, 6.0f);
            const float lo[3] = {c.x - r, c.y - r, c.z - r}, hi[3] = {c.x + r, c.y + r, c.z + r};
            const uint32_t mask = q % 3 == 0 ? ~0u : (q % 3 == 1 ? (1u << 10) | (1u << 14) : 1u << 24 | 1u << 12);
            const bool triggers = q % 2 == 0;
            std::vector<int> found, expect;
            tree.Walk(mask, triggers, [&](const QueryTree::Node& n) { return Overlaps(lo, hi, {{n.min[0], n.min[1], n.min[2]}, {n.max[0], n.max[1], n.max[2]}}); },
                      [&](int id) {
                          const QueryTree::Leaf& l = leaves[static_cast<size_t>(id)];
                          if (((mask >> l.layer) & 1u) && (triggers || !l.trigger) && Overlaps(lo, hi, l.box)) found.push_back(id);
                      });
            for (size_t i = 0; i < leaves.size(); ++i) {
                const QueryTree::Leaf& l = leaves[i];
                if (((mask >> l.layer) & 1u) && (triggers || !l.trigger) && Overlaps(lo, hi, l.box)) expect.push_back(static_cast<int>(i));
            }
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, expect) << "query " << q;
        }
    }

    std::vector<QueryTree::Leaf> leaves;
    std::vector<Vector3> centres;
    QueryTree tree;
};

}  // namespace

TEST_F(QueryTreeTest, FindsWhatBruteForceFinds) {
    EXPECT_EQ(tree.leafCount(), static_cast<int>(leaves.size()));
    EXPECT_EQ(static_cast<int>(tree.nodes().size()), 2 * tree.leafCount() - 1);
    RandomStream rng(3);
    ExpectSameAsBruteForce(rng);
}

TEST_F(QueryTreeTest, RefitAfterMovesKeepsTheTreeAndItsAnswersExact) {
    RandomStream rng(5);
    for (int step = 0; step < 20; ++step) {
        MoveCrowd(rng, 0.05f);  // a walking crowd's step
        tree.Refit(Boxes());
        ExpectSameAsBruteForce(rng);
    }
    EXPECT_EQ(tree.buildCount(), 1);  // small moves refit in place
}

TEST_F(QueryTreeTest, ScatteredLeavesRebuildTheTree) {
    RandomStream rng(9);
    // Every zombie jumps far: the old grouping no longer fits and the refit rebuilds.
    for (size_t i = 0; i < centres.size(); ++i) {
        centres[i] = {rng.Range(-9.0f, 9.0f), 0.9f, rng.Range(0.0f, 200.0f)};
        leaves[41 + i].box = Box(centres[i], {0.4f, 0.95f, 0.4f});
    }
    tree.Refit(Boxes());
    EXPECT_EQ(tree.buildCount(), 2);
    ExpectSameAsBruteForce(rng);
}
