/*
 * Pins down the rules the system save record keeps: caps on coins and keys, the option bits, when
 * a bonus level is due, how skin and gimmick rows come into being, and the repair done by
 * OnLoaded. The table cases build a new record for each row, so no row sees what another wrote.
 * Caps and the default player name come from settings shared through GameConstant, so a case that
 * depends on them installs its own first. The JSON cases go through SaveDataBase::FromBytes and so
 * cover the path from saved bytes to fields.
 */
#include "data/save/SystemSaveData.h"

#include <gtest/gtest.h>

#include "level/settings/GameConstant.h"

namespace {

class SystemSaveDataTest : public ::testing::Test {
protected:
    /// Settings with small caps, so that the cases can cross them.
    static void UseCaps(int max_coins, int max_keys) {
        // A new object each time, so the caps of an earlier case are replaced as a whole and the
        // other settings go back to their defaults.
        auto settings = std::make_shared<GameSettings>();
        settings->MaxCoinNum = max_coins;
        settings->MaxRareCoinNum = max_keys;
        GameConstant::SetSettings(settings);
    }
};

TEST_F(SystemSaveDataTest, CoinsAndKeysAreCappedFromAboveOnly) {
    UseCaps(500, 2);
    struct Case {
        int written;
        // The two caps act separately: 3 stays 3 as coins but becomes 2 as keys, and 501 becomes
        // 500 as coins. -5 passes through both unchanged.
        int coins;
        int keys;
    } cases[] = {{0, 0, 0}, {2, 2, 2}, {3, 3, 2}, {500, 500, 2}, {501, 500, 2}, {-5, -5, -5}};
    for (const Case& c : cases) {
        SystemSaveData r;
        r.setCoinNum(c.written);
        r.setInStageCoinNum(c.written);
        r.setRareCoinNum(c.written);
        EXPECT_EQ(r.coinNum(), c.coins) << c.written;
        // The in-stage count shares the coin column, since it follows MaxCoinNum and has no cap of
        // its own.
        EXPECT_EQ(r.inStageCoinNum(), c.coins) << c.written;
        EXPECT_EQ(r.rareCoinNum(), c.keys) << c.written;
    }
    // Null settings put the defaults back in force, so the 500 from above no longer applies and a
    // write one above the default cap must read as 9999.
    GameConstant::SetSettings(nullptr);
    SystemSaveData r;
    r.setCoinNum(GameSettings{}.MaxCoinNum + 1);
    EXPECT_EQ(r.coinNum(), 9999);
}

TEST_F(SystemSaveDataTest, LoadedCoinsAndKeysAreCappedAsWrittenOnes) {
    UseCaps(500, 2);
    // The last row leaves out in_stage_coin_num, which then reads as 0. The smallest int is
    // written as -2147483647 - 1 because 2147483648 does not fit an int, so negating it would give
    // a wider type.
    struct Case {
        const char* json;
        int coins;
        int in_stage;
        int keys;
    } cases[] = {
        // At the top of int, the next gain would overflow.
        {R"({"coin_num":2147483647,"in_stage_coin_num":2147483647,"rare_coin":2147483647})", 500, 500, 2},
        {R"({"coin_num":501,"in_stage_coin_num":499,"rare_coin":3})", 500, 499, 2},
        {R"({"coin_num":-5,"rare_coin":-2147483648})", -5, 0, -2147483647 - 1},  // no lower bound
    };
    for (const Case& c : cases) {
        SystemSaveData data;
        ASSERT_TRUE(SaveDataBase::FromBytes(hd::AsBytes(c.json), data, false)) << c.json;
        EXPECT_EQ(data.coinNum(), c.coins) << c.json;
        EXPECT_EQ(data.inStageCoinNum(), c.in_stage) << c.json;
        EXPECT_EQ(data.rareCoinNum(), c.keys) << c.json;
    }
}

TEST_F(SystemSaveDataTest, OptionFlags) {
    using F = SystemSaveData::eOptionFlag;
    // BGMOff is the bit worth 1 and VibrationOff the bit worth 2. -1 has both bits set yet must
    // read as both off, so a bare mask test would not be enough.
    struct Case {
        int flags;
        bool music_off;
        bool vibration_off;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {-1, false, false}};
    for (const Case& c : cases) {
        SystemSaveData r;
        r.option_flag = c.flags;
        EXPECT_EQ(r.isOptionFlag(F::BGMOff), c.music_off) << c.flags;
        EXPECT_EQ(r.isOptionFlag(F::VibrationOff), c.vibration_off) << c.flags;
    }
    SystemSaveData r;
    // The flags go 0, 2, 3, 2: clearing one switch must leave the other's bit alone.
    r.setOptionFlag(F::VibrationOff, true);
    r.setOptionFlag(F::BGMOff, true);
    r.setOptionFlag(F::BGMOff, false);
    EXPECT_EQ(r.option_flag, 2);
}

// A negative stored value reads as every switch off; the switches must still work from there.
TEST_F(SystemSaveDataTest, ANegativeOptionFlagStartsFromZero) {
    using F = SystemSaveData::eOptionFlag;
    SystemSaveData loaded;
    ASSERT_TRUE(SaveDataBase::FromBytes(hd::AsBytes(std::string(R"({"option_flag":-7})")), loaded, false));
    EXPECT_EQ(loaded.option_flag, 0);
    SystemSaveData r;
    // Assigned directly, so the negative value is still there when the switch is set. Or-ing 2
    // into -1 would leave -1; the result 2 shows that the value is zeroed first.
    r.option_flag = -1;
    r.setOptionFlag(F::VibrationOff, true);
    EXPECT_TRUE(r.isOptionFlag(F::VibrationOff));
    EXPECT_FALSE(r.isOptionFlag(F::BGMOff));
    EXPECT_EQ(r.option_flag, 2);
}

TEST_F(SystemSaveDataTest, BonusLevelIsPlayedOncePerMultipleOfFour) {
    // 8 with 8 already played gives no second bonus, 8 with 4 played does, and 6 fails because it
    // is no multiple of four.
    struct Case {
        int stage;
        int bonus_played;
        bool bonus;
    } cases[] = {{8, 8, false}, {8, 4, true}, {6, 4, false}, {4, 0, true}, {1, 0, false}, {12, 8, true}};
    for (const Case& c : cases) {
        SystemSaveData r;
        r.stage = c.stage;
        r.bonusPlayedLevel = c.bonus_played;
        EXPECT_EQ(r.IsBonusLevel(), c.bonus) << c.stage << "/" << c.bonus_played;
    }
}

TEST_F(SystemSaveDataTest, FindRecordsUnknownIdsOnce) {
    SystemSaveData r;
    SaveData_Skin& skin = r.FindSkin(5);
    EXPECT_EQ(skin.id, 5);
    EXPECT_FALSE(skin.isOpen);
    EXPECT_FALSE(skin.isNew);
    // The reference is to the stored row itself, so the next lookup sees this write and adds no
    // second row.
    skin.isOpen = true;
    EXPECT_TRUE(r.FindSkin(5).isOpen);
    EXPECT_EQ(r.skinList.size(), 1u);
    r.FindGimmick(2).countStartStage = 7;
    EXPECT_EQ(r.FindGimmick(2).countStartStage, 7);
    // Even a lookup that only reads adds a closed row, which is why two gimmicks are counted
    // below.
    EXPECT_FALSE(r.FindGimmick(3).isOpen);
    EXPECT_EQ(r.gimmickList.size(), 2u);
}

TEST_F(SystemSaveDataTest, OnLoadedStartsANewRecordCleanAndKeepsAPlayedOne) {
    auto settings = std::make_shared<GameSettings>();
    settings->PlayerDefaultName = "Runner";
    GameConstant::SetSettings(settings);

    SystemSaveData fresh;
    // These values differ from the expected ones on purpose, so that a field left alone by
    // OnLoaded cannot pass for a repaired one.
    fresh.isAgreePolicy = true;
    fresh.option_flag = 3;
    fresh.stage = 9;
    fresh.setCoinNum(40);
    fresh.OnLoaded();
    EXPECT_FALSE(fresh.isAgreePolicy);
    EXPECT_FALSE(fresh.firstLocalNoticed);
    EXPECT_EQ(fresh.option_flag, 0);
    EXPECT_EQ(fresh.stage, 1);
    EXPECT_EQ(fresh.username, "Runner");
    EXPECT_EQ(fresh.coinNum(), 40);  // not named by the repair
    EXPECT_EQ(fresh.chara_skinId, 1);
    ASSERT_EQ(fresh.skinList.size(), 1u);
    EXPECT_EQ(fresh.skinList[0].id, 1);
    EXPECT_TRUE(fresh.skinList[0].isOpen);
    EXPECT_FALSE(fresh.skinList[0].isNew);
    ASSERT_EQ(fresh.gimmickList.size(), 1u);
    EXPECT_EQ(fresh.gimmickList[0].id, 1);
    EXPECT_FALSE(fresh.gimmickList[0].isOpen);

    // This record already has rows, a name and a stage. No row with id 1 may be added to either
    // list, so both sizes stay at 1.
    SystemSaveData played;
    played.FindSkin(4).isOpen = true;
    played.FindGimmick(2);
    played.isAgreePolicy = true;
    played.stage = 9;
    played.username = "Me";
    played.OnLoaded();
    EXPECT_TRUE(played.isAgreePolicy);
    EXPECT_EQ(played.stage, 9);
    EXPECT_EQ(played.username, "Me");
    EXPECT_EQ(played.skinList.size(), 1u);
    EXPECT_EQ(played.gimmickList.size(), 1u);
    EXPECT_EQ(played.gimmickList[0].id, 2);
}

TEST_F(SystemSaveDataTest, WithoutASkinRowTheFirstRigIsUsed) {
    SystemSaveData r;
    r.chara_skinId = 3;
    // No master row exists for skin 3, so the lookup falls back to resource 1, and the rig name
    // follows from that.
    EXPECT_EQ(r.GetReourceIdFromMasterData(3), 1);
    EXPECT_EQ(r.GetCharacterRigName(), "Skin_01");
}

}  // namespace
