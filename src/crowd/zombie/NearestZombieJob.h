#pragma once
#include <span>

#include "crowd/zombie/ZombieStatus.h"
#include "level/settings/CharacterStatus.h"

/// The crowd's runner loop: for each opponent's slot, the direction to its nearest zombie within
/// its search range along z, for the opponents' steering. Reads the step's zombie snapshots and
/// runner records, writes the slot's result only; slot 0 (the player) is copied unchanged.
struct NearestZombieJob {
    std::span<const ZombieStatus> zombieArray;  // the current stage's zombies only
    std::span<const CharacterStatus> currentCharacterArray;
    std::span<CharacterStatus> resultCharacterArray;

    /// The record of slot `index` with nearestZombieDirection filled.
    CharacterStatus Step(int index) const;
    void Execute(int index) const { resultCharacterArray[static_cast<size_t>(index)] = Step(index); }
};
