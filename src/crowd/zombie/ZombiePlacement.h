#pragma once
#include <vector>

#include "level/settings/GameConstant.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hd {
class Transform;
}

/// A zombie as a stage's author placed it (a ZombieAllocation point): what the crowd builds one
/// zombie body from. The defaults are those of a new zombie.
struct ZombiePlacement {
    hd::Vector3 position;  // its feet
    hd::Quaternion rotation = hd::Quaternion::identity();
    /// Chase clip: 1 "Run_1", 2 "Run_2", any other value "Walk".
    int is_runner = 0;
    /// GameConstant::eZombieAction bits.
    int action_type = GameConstant::eZombieAction::Normal;
    float speed = 3.5f;
    float range = 10.0f;  // sight range
    float attack_range = 1.0f;
    float cling_power = 5.0f;
    float deceleration_value = 1.0f;
    /// Patrol waypoints (world positions) for WalkAround.
    std::vector<hd::Vector3> target_positions;

    /// The zombie points (ZombieAllocation) below a stage's node, in node order, hidden ones too.
    static std::vector<ZombiePlacement> FromStage(const hd::Transform& stage);
};
