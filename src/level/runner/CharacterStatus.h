#pragma once
#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

/// What a runner hands to the zombie crowd every physics step (the crowd's
/// ZombieManager::CharacterStatus: the zombie crowd names this record as its own). A value type,
/// copied into the crowd's snapshot buffers.
struct CharacterStatus {
    std::uint8_t index = 0;
    /// A GameConstant::eCharacterStateForZombie value.
    std::uint8_t state = 0;
    hd::Vector3 position;
    hd::Quaternion rotation = hd::Quaternion::identity();
    hd::Vector3 nearestZombieDirection;
    /// The runner's accumulated strength to shake clinging zombies off.
    float breakClingPower = 0.0f;
    float zombieSearchRange = 0.0f;
    float maxClingPower = 0.0f;
    bool isNonCling = false;
};
