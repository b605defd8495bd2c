/*
 * Gates two device pulse strengths behind one check of the saved options.
 */
#include "data/haptics/Haptics.h"

#include "data/save/SaveDataHolder.h"
#include "platform/device/Vibration.h"

bool Haptics::IsEnabled() {
    // While no save data is available the answer is true and instance() is not called.
    return !SaveDataHolder::IsAvailable() ||
           !SaveDataHolder::instance()->system_data.isOptionFlag(SystemSaveData::eOptionFlag::VibrationOff);
}

void Haptics::Light() {
    if (IsEnabled()) hd::Vibration::Vibrate(hd::Vibration::eStrength::Light);
}

void Haptics::Medium() {
    if (IsEnabled()) hd::Vibration::Vibrate(hd::Vibration::eStrength::Medium);
}
