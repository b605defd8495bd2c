#pragma once
#include <span>

#include "crowd/zombie/ClingerIndex.h"
#include "crowd/zombie/ZombieStatus.h"
#include "level/settings/CharacterStatus.h"
#include "level/settings/ZombieSetting.h"
#include "platform/physics/Physics.h"

/// The crowd's per-zombie step: from a zombie's snapshot, its ground-ray hit, the four runner
/// records and the other zombies' snapshots it decides the zombie's next state. Runs on worker
/// threads over flat buffers: it reads only the snapshots taken before the loop (never another
/// zombie's result), writes only its own result slot, allocates nothing and touches no scene object,
/// so the order and the number of threads do not change the outcome.
struct ZombieJob {
    /// Ground hit below each zombie; a ray that met nothing leaves distance 50.
    std::span<const hd::RaycastHit> zombieRayHitArray;
    /// Snapshots of the current stage's zombies (only these are searched).
    std::span<const ZombieStatus> zombieCurrentArray;
    /// The clinging zombies of zombieCurrentArray by runner slot (ClingerIndex::Gather).
    ClingerIndex clingers;
    /// The four runner slots.
    std::span<const CharacterStatus> characterStateArray;
    /// The zombie time step: the crowd's speed rate times the fixed physics step.
    float deltaTime = 0.0f;
    float speedRate = 1.0f;
    ZombieSetting settings;
    /// Written at the index only.
    std::span<ZombieStatus> zombieResultArray;

    /// The zombie's result: a pure function of the inputs above.
    ZombieStatus Step(int index) const;
    /// Step(index) into zombieResultArray[index].
    void Execute(int index) const { zombieResultArray[static_cast<size_t>(index)] = Step(index); }
};
