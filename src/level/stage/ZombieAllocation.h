#pragma once
#include <vector>

#include "level/settings/GameConstant.h"
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

/// A zombie as the stage's author placed it: where it stands (its object), its action flags and
/// its tuning. The crowd builds its zombie bodies from these points; the defaults are those of a
/// new zombie.
class ZombieAllocation final : public hd::ComponentT<ZombieAllocation> {
public:
    /// Chase clip: 0 or less "Walk", 1 "Run_1", 2 "Run_2".
    int _is_runner = 0;
    /// GameConstant::eZombieAction bits.
    int _action_type = GameConstant::eZombieAction::Normal;
    float _speed = 3.5f;
    /// Sight range.
    float _range = 10.0f;
    float _attack_range = 1.0f;
    float _cling_power = 5.0f;
    float _deceleration_value = 1.0f;
    /// Patrol waypoints (world positions) for WalkAround.
    std::vector<hd::Vector3> targetPositions;
};
