#pragma once
#include <span>
#include <utility>

#include "platform/core/Random.h"
#include "platform/math/Vector3.h"

/// How the goal show lines its zombies up behind the goal (toward -z of the goal's node): arcs of
/// ArcCount() zombies `spawnAngle` apart over `angle` radians, the first arc 5 m out and each next
/// one `zombieDistance` farther, odd arcs shifted by a quarter step and every other zombie pushed
/// out by half a step. The goal show places its zombies with it once they are in random order.
struct GoalShowLayout {
    float angle = 1.0f;           // width of an arc, radians
    float zombieDistance = 0.5f;  // radial spacing, metres
    float spawnAngle = 0.1f;      // between neighbours on an arc, radians

    /// floor(angle / spawnAngle) + 1, worked in float: 1 / 0.1 is 10 there (11 zombies an arc),
    /// 9.99... in double. A spacing that is not above 0 gives arcs of one.
    int ArcCount() const;
    /// Zombie i's place in the goal node's space (i counts from 0 in the shuffled order).
    hd::Vector3 LocalPosition(int i) const;

    /// Puts `items` in uniformly random order, drawing from `random` (Fisher-Yates): every order
    /// equally likely, unlike a sort with a comparator that answers at random, which is no valid
    /// ordering and leaves a sort free to read outside the list.
    template <class T>
    static void Shuffle(std::span<T> items, hd::RandomStream& random) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
            std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(random.Range(0, i + 1))]);
    }
};
