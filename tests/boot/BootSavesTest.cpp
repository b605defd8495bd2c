// The boot loads both records while leaving the logo part, repairs the progress record, and saves
// the welcome-back record whenever the application goes to the background.
#include <gtest/gtest.h>

#include <filesystem>

#include "BootFixture.h"
#include "data/save/SaveDataHolder.h"
#include "level/settings/GameConstant.h"
#include "platform/app/Engine.h"
#include "platform/core/DateTime.h"
#include "platform/core/World.h"

namespace {

class BootSavesTest : public BootFixture {
protected:
    SaveDataHolder* Start() {
        StartWithBot();
        return SaveDataHolder::instance();
    }
};

TEST_F(BootSavesTest, FirstStartRepairsTheRecordAndLaterStartsKeepProgress) {
    SaveDataHolder* holder = Start();
    const SystemSaveData& first = holder->system_data;
    EXPECT_EQ(first.stage, 1);
    EXPECT_EQ(first.chara_skinId, 1);
    ASSERT_EQ(first.skinList.size(), 1u);
    EXPECT_TRUE(first.skinList[0].isOpen);
    ASSERT_EQ(first.gimmickList.size(), 1u);
    EXPECT_FALSE(first.gimmickList[0].isOpen);
    EXPECT_FALSE(first.firstLocalNoticed);
    EXPECT_EQ(first.username, GameConstant::settings().PlayerDefaultName);
    EXPECT_TRUE(first.isAgreePolicy);
    EXPECT_TRUE(holder->welcom_data.has_value()) << "the consent makes a default welcome-back record";
    EXPECT_TRUE(SaveDataBase::FileExists("system"));
    EXPECT_TRUE(SaveDataBase::FileExists("welcome"));

    holder->system_data.setCoinNum(75);
    holder->system_data.stage = 3;
    holder->SystemSave();

    holder = Start();
    EXPECT_EQ(holder->system_data.coinNum(), 75);
    EXPECT_EQ(holder->system_data.stage, 3);
    EXPECT_EQ(holder->system_data.skinList.size(), 1u);
    ASSERT_TRUE(holder->welcom_data.has_value());  // the default file written on the first start
    EXPECT_EQ(holder->welcom_data->lastTicks, 0);
}

// A start cut off while the progress file was being replaced finds only the backup: the record
// comes back from it, so the consent is not asked for again and nothing is rotated away.
TEST_F(BootSavesTest, AStartWithoutTheProgressFileRestoresItsBackup) {
    SaveDataHolder* holder = Start();
    holder->system_data.setCoinNum(40);
    holder->SystemSave();
    std::filesystem::remove(SaveDataBase::GetFilePath("system"));

    StartAlone();
    ASSERT_TRUE(BootRun::InMain()) << "the policy dialog asked again";
    holder = SaveDataHolder::instance();
    EXPECT_TRUE(holder->system_data.isAgreePolicy);
    EXPECT_EQ(holder->system_data.coinNum(), 40);
    EXPECT_TRUE(SaveDataBase::FileExists("system"));
}

std::int64_t StoredLeaveTicks() {
    WelcomeBackSaveData stored;
    EXPECT_EQ(SaveDataBase::LoadNow("welcome", stored), SaveDataBase::eResult::Success);
    return stored.lastTicks;
}

TEST_F(BootSavesTest, GoingToTheBackgroundStampsAndSavesTheWelcomeRecord) {
    Start();
    hd::DateTime::SetFixedNowTicks(638'448'932'967'890'000);
    _run->engine().world().BroadcastApplicationPause(true);
    EXPECT_EQ(StoredLeaveTicks(), 638'448'932'967'890'000);

    hd::DateTime::SetFixedNowTicks(638'448'932'967'990'000);
    _run->engine().world().BroadcastApplicationPause(false);  // returning does nothing
    EXPECT_EQ(StoredLeaveTicks(), 638'448'932'967'890'000);

    _run->engine().world().BroadcastApplicationPause(true);
    EXPECT_EQ(StoredLeaveTicks(), 638'448'932'967'990'000);

    // The next start's title counts the absence, then clears the leave time for good.
    SaveDataHolder* holder = Start();
    ASSERT_TRUE(holder->welcom_data.has_value());
    EXPECT_EQ(holder->welcom_data->lastTicks, 0);
    EXPECT_EQ(StoredLeaveTicks(), 0);
}

}  // namespace
