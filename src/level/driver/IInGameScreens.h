#pragma once
#include "framework/routine/IRoutine.h"

/// The screens a level hands over to. The between-level screens (the title, matching, result and
/// failure screens) fill it.
class IInGameScreens {
public:
    enum class eResultType : int { Normal = 0, Bonus = 1 };

    virtual ~IInGameScreens() = default;
    virtual void OpenTitle() = 0;
    /// Whether the player skipped the matching search (the start count is then skipped too).
    virtual bool MatchingSkip() const = 0;
    /// The result screen of a won level (or any bonus level), paying `coins`; not waited for.
    virtual void OpenResult(eResultType type, int coins) = 0;
    /// The failure screen of a lost level with the player's progress and the keys the level gained.
    virtual NUK::Routine OpenFailure(float progress, int keys_gained) = 0;
};
