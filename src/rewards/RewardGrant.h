#pragma once
#include <string>

#include "framework/routine/IRoutine.h"
#include "platform/math/Vector2.h"

/// Grants of the reward screens. Each changes the progress record and writes it at once, so a
/// reward the player has earned (often by watching a video) survives the game being killed right
/// after. Main-thread only.
class RewardGrant {
public:
    /// Adds coins (capped by the record's setter), writes the record and shows the gain; `from`
    /// is the screen point the coins fly from. Nothing for an amount of 0 or less.
    static NUK::Routine PayCoins(hd::Vector2 from, int amount, std::string reason);
    /// Owns the skin, marks it new, wears it when the skin table has it, writes the record.
    static void GiveSkin(int skin_id);
    /// Unlocks the gimmick kind for the races, writes the record and reports gimmick_unlock.
    static void UnlockGimmick(int gimmick_id);
};
