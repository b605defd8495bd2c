#pragma once
#include <string>

#include "framework/routine/IRoutine.h"

/// The steps the result and failure screens share on their way back to the title.
class LevelEnd {
public:
    /// The coming level as shown: `stage`, or the "all cleared" text once allClearedLevel > 0.
    static std::string LevelNumber();
    /// `label_message`, a space and LevelNumber().
    static std::string LevelLine(int label_message);
    /// Counts this chance in the interstitial rhythm after `played_stage` and, when one is due,
    /// shows it; only then is the network asked for, and without one the error dialog is shown
    /// once and play goes on. `always` shows one whatever the rhythm (a skip pays with one).
    /// Reported as {"event":"interstitial","shown","count"}.
    static NUK::Routine Interstitial(int played_stage, bool always);
    /// Starts the title's opening for the coming level (not waited for).
    static void OpenTitle();
};
