/*
 * Flattens the ZombieAllocation points below a stage's node into plain placement values, one per
 * point and in the order the search returns them.
 */
#include "crowd/zombie/ZombiePlacement.h"

#include "level/stage/ZombieAllocation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

std::vector<ZombiePlacement> ZombiePlacement::FromStage(const hd::Transform& stage) {
    std::vector<ZombieAllocation*> points;
    stage.gameObject()->GetComponentsInChildren(points, true);
    std::vector<ZombiePlacement> out;
    out.reserve(points.size());
    for (const ZombieAllocation* a : points) {
        // The reference stays good while it is filled, since the vector grows once per pass.
        // Waypoints are held by value, so a placement keeps no pointer into the stage.
        ZombiePlacement& p = out.emplace_back();
        p.position = a->transform()->position();
        p.rotation = a->transform()->rotation();
        p.is_runner = a->_is_runner;
        p.action_type = a->_action_type;
        p.speed = a->_speed;
        p.range = a->_range;
        p.attack_range = a->_attack_range;
        p.cling_power = a->_cling_power;
        p.deceleration_value = a->_deceleration_value;
        p.target_positions = a->targetPositions;
    }
    return out;
}
