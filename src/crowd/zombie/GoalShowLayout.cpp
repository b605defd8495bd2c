/*
 * Turns a shuffled index into a row and column on the arcs.
 */
#include "crowd/zombie/GoalShowLayout.h"

#include <cmath>

int GoalShowLayout::ArcCount() const {
    const float per_arc = angle / spawnAngle;
    // The negated test also catches a NaN spacing.
    if (!(spawnAngle > 0.0f) || !std::isfinite(per_arc) || per_arc < 0.0f) return 1;
    return static_cast<int>(std::floor(per_arc)) + 1;
}

hd::Vector3 GoalShowLayout::LocalPosition(int i) const {
    const int n = ArcCount();
    const int row = i / n, col = i % n;
    // With the defaults, i = 12 is row 1, column 1: theta = 0.1 - 0.5 + 0.025 = -0.375.
    const float theta = spawnAngle * col - angle / 2 + (row % 2 == 1 ? spawnAngle / 4 : 0.0f);
    const float r = 5.0f + zombieDistance * static_cast<float>(row + col % 2);
    return {r * std::sin(theta), 0.5f, -r * std::cos(theta)};
}
