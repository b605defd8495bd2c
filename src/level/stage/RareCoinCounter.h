#pragma once
#include "framework/routine/IRoutine.h"

/// The key side of the coin counter "Canvas_Coin" as a key pickup drives it. Menu_Coin (rewards
/// layer) implements it beside its MenuBase; the pickup rents the canvas by name and asks for this.
class RareCoinCounter {
public:
    virtual ~RareCoinCounter() = default;
    /// Opens the counter in its key mode (Menu_Coin.Open(RareCoin)).
    virtual NUK::Routine OpenRareCoin() = 0;
    /// Adds keys through the progress record's capped setter, with the counter's show.
    virtual NUK::Routine GetRareCoin(int count, bool is_effect) = 0;
};
