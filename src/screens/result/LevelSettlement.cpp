/*
 * Moves the progress record on when a level ends. Both methods only change the record passed in;
 * saving is left to the caller.
 */
#include "screens/result/LevelSettlement.h"

#include <climits>

#include "data/save/SystemSaveData.h"
#include "level/settings/GameConstant.h"

void LevelSettlement::Settle(SystemSaveData& record, bool is_cleared) {
    const int last = GameConstant::settings().PlayerLevelMax;
    if (is_cleared) {
        // Compared before adding, so a stage stored at the largest int cannot overflow.
        if (record.stage >= last) {
            record.allClearedLevel = last;
            record.stage = kWrapStage;
        } else {
            record.stage += 1;
        }
    } else if (record.IsBonusLevel()) {
        record.bonusPlayedLevel = record.stage;
        if (record.bonusPlayCount < INT_MAX) record.bonusPlayCount += 1;
    }
}

void LevelSettlement::FollowLevelCount(SystemSaveData& record) {
    const int last = GameConstant::settings().PlayerLevelMax;
    if (record.allClearedLevel <= 0 || record.allClearedLevel == last) return;
    // With PlayerLevelMax 100, a record that had cleared 80 goes on at 81, and one that had
    // cleared 120 goes on at 100.
    record.stage = record.allClearedLevel < last ? record.allClearedLevel + 1 : last;
    record.allClearedLevel = 0;
}
