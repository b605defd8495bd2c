#pragma once
#include <vector>

#include "level/settings/GlobalEnums.h"

/// The skins a reward screen may give.
class PrizeSkins {
public:
    /// Ids of the skin rows of that kind the player does not own, in table order.
    static std::vector<int> Unowned(eSkinReward kind);
    /// A uniformly random one of `candidates`; 0 for none.
    static int PickRandom(const std::vector<int>& candidates);
};
