#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        gone.assign(leaves.size(), false);
    }
    void Remove(size_t id) {
        tree.Remove(static_cast<int>(id));
        gone[id] = true;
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
            tree.Walk(mask, triggers, [&](const QueryBounds& box) { return Overlaps(lo, hi, box); },
                      [&](int id) {
                          EXPECT_FALSE(gone[static_cast<size_t>(id)]) << "query " << q;
                          const QueryTree::Leaf& l = leaves[static_cast<size_t>(id)];
                          if (((mask >> l.layer) & 1u) && (triggers || !l.trigger) && Overlaps(lo, hi, l.box)) found.push_back(id);
                      });
            for (size_t i = 0; i < leaves.size(); ++i) {
                const QueryTree::Leaf& l = leaves[i];
                if (gone[i]) continue;
                if (((mask >> l.layer) & 1u) && (triggers || !l.trigger) && Overlaps(lo, hi, l.box)) expect.push_back(static_cast<int>(i));
            }
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, expect) << "query " << q;
        }
        ExpectNearestHitsAsBruteForce(rng);
    }
    // The nearest hit (distance, then lowest id) of random rays, walking nearest boxes first and
    // cutting the ray at each hit, is bit for bit the one testing every leaf gives. A leaf's
    // "shape" is the sphere inside its box, so boxes are crossed that the shape misses. Rays start
    // inside and outside the boxes, run level, steep and along the axes.
    void ExpectNearestHitsAsBruteForce(RandomStream& rng) {
        for (int q = 0; q < 400; ++q) {
            const Vector3 from{rng.Range(-12.0f, 12.0f), rng.Range(-1.0f, 3.0f), rng.Range(-10.0f, 210.0f)};
            Vector3 dir{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
            if (q % 4 == 1) dir.y = 0;  // level, as steering rays run
            if (q % 8 == 3) dir = q % 16 == 3 ? Vector3{0, -1, 0} : Vector3{0, 0, 1};
            dir = dir.normalized();
            const float max_distance = q % 5 == 0 ? 1.0f : 100.0f;
            const uint32_t mask = q % 3 == 0 ? ~0u : (q % 3 == 1 ? (1u << 10) | (1u << 14) : 1u << 24 | 1u << 12);
            const bool triggers = q % 2 == 0;
            QueryTree::Ray ray{{from.x, from.y, from.z}, {}};
            for (int a = 0; a < 3; ++a) ray.inv[a] = dir[a] == 0.0f ? 1e18f : 1.0f / dir[a];
            auto shape_hit = [&](const QueryTree::Leaf& l, float& t) {
                const Vector3 centre{0.5f * (l.box.min[0] + l.box.max[0]), 0.5f * (l.box.min[1] + l.box.max[1]),
                                     0.5f * (l.box.min[2] + l.box.max[2])};
                const float r = 0.5f * std::min({l.box.max[0] - l.box.min[0], l.box.max[1] - l.box.min[1], l.box.max[2] - l.box.min[2]});
                const Vector3 o = from - centre;
                const float b = Vector3::Dot(o, dir), c = Vector3::Dot(o, o) - r * r;
                if (c <= 0.0f || b > 0.0f || b * b - c < 0.0f) return false;
                t = -b - std::sqrt(b * b - c);
                return true;
            };
            float best_t = max_distance;
            int best = -1, leaves_tested = 0;
            tree.WalkRay(ray, mask, triggers, best_t, [&](int id) {
                ++leaves_tested;
                ASSERT_FALSE(gone[static_cast<size_t>(id)]) << "query " << q;
                const QueryTree::Leaf& l = leaves[static_cast<size_t>(id)];
                ASSERT_TRUE(((mask >> l.layer) & 1u) && (triggers || !l.trigger)) << "query " << q;
                float t;
                if (!shape_hit(l, t) || t > best_t || (best >= 0 && t == best_t && id > best)) return;
                best = id;
                best_t = t;
            });
            float expect_t = max_distance;
            int expect = -1;
            for (size_t i = 0; i < leaves.size(); ++i) {
                const QueryTree::Leaf& l = leaves[i];
                float t;
                if (gone[i] || !((mask >> l.layer) & 1u) || (!triggers && l.trigger) || !shape_hit(l, t)) continue;
                if (t > expect_t || (expect >= 0 && t == expect_t)) continue;  // ties: the lowest id
                expect = static_cast<int>(i);
                expect_t = t;
            }
            ASSERT_EQ(best, expect) << "query " << q;
            ASSERT_EQ(best_t, expect_t) << "query " << q;
            EXPECT_LT(leaves_tested, static_cast<int>(leaves.size()) / 4) << "query " << q;  // the tree prunes
        }
    }

    std::vector<QueryTree::Leaf> leaves;
    std::vector<bool> gone;  // removed from the tree
    std::vector<Vector3> centres;
    QueryTree tree;
};

}  // namespace

TEST_F(QueryTreeTest, FindsWhatBruteForceFinds) {
    EXPECT_EQ(tree.leafCount(), static_cast<int>(leaves.size()));
    // Each leaf hangs under exactly one node, each node but the root under one other.
    std::vector<int> seen(leaves.size(), 0);
    int children = 0;
    for (const QueryTree::Node& n : tree.nodes())
        for (int c : n.child) {
            if (c == QueryTree::kNoChild) continue;
            ++children;
            if (c < 0) ++seen[static_cast<size_t>(~c)];
        }
    EXPECT_EQ(seen, std::vector<int>(leaves.size(), 1));
    EXPECT_EQ(children, static_cast<int>(tree.nodes().size()) - 1 + tree.leafCount());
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

TEST_F(QueryTreeTest, RemovedLeavesAreFoundByNothingWithoutARebuild) {
    RandomStream rng(21);
    // Zombies dropping out one by one between walking steps, a wall and a trigger zone too.
    Remove(3);
    Remove(leaves.size() - 1);
    for (int step = 0; step < 20; ++step) {
        for (size_t i = 41 + static_cast<size_t>(step); i < 541; i += 25) Remove(i);
        ExpectSameAsBruteForce(rng);  // right after the removal, before any refit
        MoveCrowd(rng, 0.05f);
        tree.Refit(Boxes());
        ExpectSameAsBruteForce(rng);
    }
    EXPECT_EQ(tree.buildCount(), 1);
    Remove(3);  // twice: no change
    EXPECT_TRUE(tree.removed(3));
    EXPECT_FALSE(tree.removed(4));
}

TEST_F(QueryTreeTest, RemovedLeavesStayOutOfARebuildAndAnEmptiedTreeFindsNothing) {
    RandomStream rng(23);
    for (size_t i = 41; i < 541; i += 2) Remove(i);
    for (size_t i = 0; i < centres.size(); ++i) {
        centres[i] = {rng.Range(-9.0f, 9.0f), 0.9f, rng.Range(0.0f, 200.0f)};
        leaves[41 + i].box = Box(centres[i], {0.4f, 0.95f, 0.4f});
    }
    tree.Refit(Boxes());
    EXPECT_EQ(tree.buildCount(), 2);  // scattered: rebuilt, over the live leaves only
    for (size_t i = 0; i < leaves.size(); ++i) EXPECT_EQ(tree.removed(static_cast<int>(i)), gone[i]) << i;
    ExpectSameAsBruteForce(rng);
    // Every leaf of a node gone: the node is skipped; every leaf gone: nothing is found.
    for (size_t i = 0; i < leaves.size(); ++i)
        if (!gone[i]) Remove(i);
    tree.Refit(Boxes());
    int found = 0;
    tree.Walk(~0u, true, [](const QueryBounds&) { return true; }, [&](int) { ++found; });
    float max_t = 1000.0f;
    tree.WalkRay({{0, 10, -20}, {1e18f, -1.0f, 1e18f}}, ~0u, true, max_t, [&](int) { ++found; });
    EXPECT_EQ(found, 0);
}
