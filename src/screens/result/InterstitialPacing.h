#pragma once

class SystemSaveData;

/// The rhythm of interstitial videos after a level: none up to InterstitialStopLevel, then one
/// every other time, counted in the progress record so the rhythm survives a restart.
class InterstitialPacing {
public:
    /// Whether an interstitial is due after `played_stage`, counting this chance in
    /// interstitialCount (only above the stop level). An even count is due; so is a negative one.
    static bool Next(SystemSaveData& record, int played_stage);
};
