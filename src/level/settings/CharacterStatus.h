#pragma once
#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

/// The record a runner hands to the zombie crowd every physics step, one per runner slot (the crowd
/// names it ZombieManager::CharacterStatus). It sits below both so that the runner can fill it and
/// the crowd's jobs can read it as a plain value; a default record (slot 0, INVALID) is an empty slot.
struct CharacterStatus {
    std::uint8_t index = 0;  // the runner slot
    std::uint8_t state = 0;  // GameConstant::eCharacterStateForZombie
    hd::Vector3 position;
    hd::Quaternion rotation = hd::Quaternion::identity();
    /// Filled by the crowd: unit vector toward the runner's nearest zombie, or zero.
    hd::Vector3 nearestZombieDirection;
    float breakClingPower = 0.0f;
    float zombieSearchRange = 0.0f;
    /// The cling power the crowd reported at the previous step.
    float maxClingPower = 0.0f;
    /// In its no-cling grace time.
    bool isNonCling = false;
};
