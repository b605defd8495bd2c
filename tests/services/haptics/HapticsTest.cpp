/*
 * Checks that each haptic pulse reaches the event stream with its strength, and that the saved
 * vibration switch holds pulses back.
 */
#include <gtest/gtest.h>

#include "../ServicesFixture.h"
#include "data/save/SaveDataHolder.h"
#include "services/haptics/Haptics.h"

namespace {

class HapticsTest : public ServicesFixture {};

TEST_F(HapticsTest, PulsesFollowTheVibrationSwitch) {
    SystemSaveData& record = SaveDataHolder::instance()->system_data;
    Haptics::Light();
    Haptics::Medium();
    record.setOptionFlag(SystemSaveData::eOptionFlag::VibrationOff, true);
    Haptics::Medium();
    record.option_flag = -1;  // a negative value reads as every switch off: vibration on
    Haptics::Light();
    const auto pulses = Events("vibrate");
    // Four calls give three events: the Medium made while the switch was set is the one missing.
    ASSERT_EQ(pulses.size(), 3u);
    EXPECT_EQ(pulses[0]["strength"], "light");
    EXPECT_EQ(pulses[1]["strength"], "medium");
    EXPECT_EQ(pulses[2]["strength"], "light");
}

}  // namespace
