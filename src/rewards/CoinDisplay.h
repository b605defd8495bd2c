#pragma once
#include "framework/routine/IRoutine.h"
#include "platform/math/Vector3.h"

/// What a purchase or a coin reward shows of the coins: the counter of "Canvas_Coin", the flying
/// coins of "Canvas_CoinEffect" and the confetti "Item_Confetti". It shows the record's coins and
/// never changes them; without those screens in the pack it shows nothing. Main-thread only.
class CoinDisplay {
public:
    /// Opens the coin counter (coins only) unless it is open already.
    static NUK::Routine Open();
    /// When the counter is open: counts from the value it shows to `after` (at once, or over the
    /// counter's second) and ends when the count is done; at once otherwise.
    static NUK::Routine CountTo(int after, bool immediate);
    /// Flies at most 20 coins from the screen point `from` to the counter's icon; ends when they have landed.
    static NUK::Routine FlyCoins(hd::Vector3 from, int coin_num);
    /// Starts a confetti burst (not waited for).
    static void PlayConfetti();
};
