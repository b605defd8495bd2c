#pragma once
#include <string>

#include "framework/routine/IRoutine.h"
#include "platform/math/Vector3.h"

/// What a purchase or a coin reward shows of the coins: the counter of "Canvas_Coin", its flying
/// coins and the confetti "Item_Confetti". Without those screens in the pack a gain still reaches
/// the record and nothing is shown. Main-thread only.
class CoinDisplay {
public:
    /// Opens the coin counter (coins only) unless it is open already.
    static NUK::Routine Open();
    /// When the counter is open: counts from the value it shows to `after` (at once, or from the
    /// first landing coin) and ends when the count is done; at once otherwise.
    static NUK::Routine CountTo(int after, bool immediate);
    /// Adds the coins to the record (capped) in its first step, reported as a coins event, then
    /// flies them from the screen point `from` into the counter and counts; the caller saves.
    static NUK::Routine Gain(hd::Vector3 from, int add_value, std::string reason);
    /// Starts a confetti burst (not waited for).
    static void PlayConfetti();
};
