#pragma once
#include "framework/routine/IRoutine.h"

/// A screen of the flow after a level (new gimmick, chest, gift box, new skin), next to its menu
/// base. The result screen's leave sequence opens it for the level just played, which the record
/// no longer holds once that level is settled; it shows itself only when that level brings it
/// something, else its routine ends at once. Filled by those screens.
class LevelFollowUp {
public:
    virtual ~LevelFollowUp() = default;
    /// Opens for the level played at `played_stage`; ends when the visit has ended.
    virtual NUK::Routine OpenAfterLevel(int played_stage) = 0;
};
