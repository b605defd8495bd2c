/*
 * Scans the zombie snapshots for the one nearest to an opponent and stores the unit direction to
 * it in a copy of the runner's record.
 */
#include "crowd/zombie/NearestZombieJob.h"

#include <cmath>

#include "level/settings/GameConstant.h"

namespace {
using Z = GameConstant::eZombie;
// Also a cutoff: a zombie 1000 or more away is not chosen, and the direction stays zero.
constexpr float kNobody = 1000.0f;
constexpr float kBelowTheCourse = -3.0f;  // a zombie lower than this is falling away, not in the way
}  // namespace

CharacterStatus NearestZombieJob::Step(int index) const {
    CharacterStatus r = currentCharacterArray[static_cast<size_t>(index)];
    if (index == 0) return r;
    const hd::Vector3 p = r.position;
    float best = kNobody;
    int chosen = -1;
    for (size_t i = 0; i < zombieArray.size(); ++i) {
        const ZombieStatus& z = zombieArray[i];
        if (z.state == Z::DISABLE || z.state == Z::ATTACK_CLING || z.state == Z::DAMAGE) continue;
        // The search range limits the z gap alone; the full distance then picks the winner.
        if (z.position.y < kBelowTheCourse || std::fabs(z.position.z - p.z) > r.zombieSearchRange) continue;
        const float d = hd::Vector3::Distance(z.position, p);
        // The strict comparison keeps the lower index on a tie.
        if (d < best) {
            best = d;
            chosen = static_cast<int>(i);
        }
    }
    r.nearestZombieDirection = chosen >= 0
                                   ? (zombieArray[static_cast<size_t>(chosen)].position - p).normalized()
                                   : hd::Vector3::zero();
    return r;
}
