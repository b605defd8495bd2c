#pragma once

class SystemSaveData;

/// How the end of a level changes the progress record. The result and failure screens settle a
/// level together with its payment and save it in the same step, so no save in between can store
/// a paid reward with the old stage (a kill would then replay and repay the level).
class LevelSettlement {
public:
    /// The level play continues from after the last one, shown as "all cleared" from then on.
    static constexpr int kWrapStage = 10;

    /// A cleared level advances the stage (past PlayerLevelMax: allClearedLevel := PlayerLevelMax
    /// and stage := kWrapStage); a bonus level that was not cleared is marked played and counted.
    static void Settle(SystemSaveData& record, bool is_cleared);
    /// After all levels were cleared under another level count, play continues after the level
    /// the record had cleared (allClearedLevel + 1) and the mark is dropped.
    static void FollowLevelCount(SystemSaveData& record);
};
