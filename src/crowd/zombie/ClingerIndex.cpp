/*
 * Groups the clinging zombies by runner slot with a counting sort into the caller's buffer. The
 * returned index is a view of that buffer, which must outlive it.
 */
#include "crowd/zombie/ClingerIndex.h"

#include "level/settings/GameConstant.h"
#include "platform/core/Assert.h"

ClingerIndex ClingerIndex::Gather(std::span<const ZombieStatus> snapshots, std::span<int> buffer) {
    HD_ASSERT(buffer.size() >= snapshots.size());
    auto slot_of = [](const ZombieStatus& z) {
        return z.state == GameConstant::eZombie::ATTACK_CLING && z.target_character_index < kSlots
                   ? static_cast<int>(z.target_character_index)
                   : -1;
    };
    // A counting sort: how many a slot holds, where each slot begins, then the zombies in order.
    ClingerIndex index;
    std::array<int, kSlots> count{};
    for (const ZombieStatus& z : snapshots)
        if (const int slot = slot_of(z); slot >= 0) ++count[slot];
    // Counts of 2, 0, 1, 0 give starts 0, 2, 2, 3, 3: slot 1 is empty and slot 2 holds zombies[2].
    for (int s = 0; s < kSlots; ++s) index.start[s + 1] = index.start[s] + count[s];
    std::array<int, kSlots> next{};
    for (int s = 0; s < kSlots; ++s) next[s] = index.start[s];
    // Walking the snapshots upward keeps each slot's indices ascending.
    for (size_t i = 0; i < snapshots.size(); ++i)
        if (const int slot = slot_of(snapshots[i]); slot >= 0)
            buffer[static_cast<size_t>(next[slot]++)] = static_cast<int>(i);
    index.zombies = buffer.first(static_cast<size_t>(index.start[kSlots]));
    return index;
}
