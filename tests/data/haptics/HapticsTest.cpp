/*
 * Checks haptic pulses by what reaches the event log: the fixture's watcher copies the strength of
 * each vibrate line into a shared list, which the test compares with the calls it made while
 * changing the option flag in the save record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../save/SaveFixture.h"
#include "data/haptics/Haptics.h"
#include "data/save/SaveDataHolder.h"
#include "platform/app/EventLog.h"

namespace {

std::vector<std::string> g_pulses;

class HapticsTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        g_pulses.clear();
        hd::EventLog::SetWatcher([](const nlohmann::ordered_json& line) {
            if (line["event"] == "vibrate") g_pulses.push_back(line["strength"]);
        });
    }
    void TearDown() override {
        // Detached before the base tear-down, so nothing logged while the fixture shuts down lands
        // in the list.
        hd::EventLog::SetWatcher(nullptr);
        SaveFixture::TearDown();
    }
};

TEST_F(HapticsTest, PulsesFollowTheVibrationSwitch) {
    SystemSaveData& record = SaveDataHolder::instance()->system_data;
    Haptics::Light();
    Haptics::Medium();
    record.setOptionFlag(SystemSaveData::eOptionFlag::VibrationOff, true);
    Haptics::Medium();
    record.option_flag = -1;  // a negative value reads as every switch off: vibration on
    Haptics::Light();
    // Four calls leave three entries, since the second Medium() ran with vibration off.
    EXPECT_EQ(g_pulses, (std::vector<std::string>{"light", "medium", "light"}));
}

}  // namespace
