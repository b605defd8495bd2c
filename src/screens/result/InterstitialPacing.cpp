#include "screens/result/InterstitialPacing.h"

#include <climits>

#include "data/save/SystemSaveData.h"
#include "level/settings/GameConstant.h"

bool InterstitialPacing::Next(SystemSaveData& record, int played_stage) {
    if (played_stage <= GameConstant::settings().InterstitialStopLevel) return false;
    const int c = record.interstitialCount;
    // INT_MAX is odd, so going on from 0 keeps the alternation without overflowing.
    record.interstitialCount = c == INT_MAX ? 0 : c + 1;
    return c % 2 != 1;
}
