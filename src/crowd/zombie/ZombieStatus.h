#pragma once
#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

/// One zombie as the crowd step sees it: its snapshot going in and its result coming out (the crowd
/// names it ZombieManager::ZombieStatus). A plain value, so the step's jobs copy it freely.
struct ZombieStatus {
    std::uint8_t state = 0;                   // GameConstant::eZombie
    std::uint8_t target_character_index = 0;  // the runner slot it is after
    /// The clinging zombie it heads for or attacks through, -1 for none; 0 (unread) in results of
    /// states other than FOLLOW, ATTACK and ATTACK_CLING.
    int target_zombie_index = 0;
    float speed = 0.0f;
    float range = 0.0f;           // sight range
    std::uint8_t actionType = 0;  // GameConstant::eZombieAction flags
    float attackRange = 0.0f;     // attack and arrival distance
    float clingPower = 0.0f;
    /// Would like to attack its runner this step (the attacker lottery reads it).
    bool wantAttack = false;
    /// In a result: where the body is moved to while clinging.
    hd::Vector3 position;
    hd::Quaternion rotation;
    /// The velocity change to apply this step, also the remembered push of a fall.
    hd::Vector3 velocity;
    float time = 0.0f;  // timer of the current state
    /// Home point; for a patrolling zombie its current waypoint.
    hd::Vector3 defaultPosition;
    int walkAroundIndex = 0;  // waypoints reached so far
};
