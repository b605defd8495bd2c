#pragma once
#include <array>
#include <span>

#include "crowd/zombie/ZombieStatus.h"

/// The zombies clinging to each runner slot in one step's snapshots, in index order: what a
/// following zombie searches for one to attack through, instead of the whole crowd. Built on the
/// main thread from the snapshots before the zombie loop; read by every zombie's step.
struct ClingerIndex {
    static constexpr int kSlots = 4;

    /// Clingers of slot s are zombies[start[s]] to zombies[start[s + 1] - 1].
    std::array<int, kSlots + 1> start{};
    std::span<const int> zombies;

    /// The clingers of `slot` (none for a slot past the four).
    std::span<const int> Of(int slot) const {
        if (slot < 0 || slot >= kSlots) return {};
        return zombies.subspan(static_cast<size_t>(start[slot]),
                               static_cast<size_t>(start[slot + 1] - start[slot]));
    }

    /// Sorts the clinging zombies of `snapshots` by slot into `buffer` (as long as the snapshots;
    /// nothing is allocated) and indexes them; zombies clinging to a slot past the four are left out.
    static ClingerIndex Gather(std::span<const ZombieStatus> snapshots, std::span<int> buffer);
};
