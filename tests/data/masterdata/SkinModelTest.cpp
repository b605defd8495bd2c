/*
 * Loads a small skin table through the shared manager and asks a save record which model each skin
 * maps to. The record looks the row up in that manager, so the load has to finish first.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/save/SystemSaveData.h"

class SkinModelTest : public ContentFixture {};

TEST_F(SkinModelTest, TheWornSkinsRowPicksTheRig) {
    WriteTreeFile("AssetBundles/InApp/Parameter/skin.json",
                  R"({"skin":[{"id":1,"resource_id":0},{"id":2,"resource_id":1},{"id":3,"resource_id":4},{"id":9,"resource_id":12}]})");
    MasterDataManager* m = MasterDataManager::instance();
    m->Load<MasterData_Skin>("skin", false);
    ASSERT_TRUE(FrameUntilDone(m->waitLoading()));
    SystemSaveData record;
    // Resource ids 0 and 1 both give model 1, as does skin 5, which has no row.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 4}, {9, 12}, {5, 1}};
    for (auto [skin, model] : cases) EXPECT_EQ(record.GetReourceIdFromMasterData(skin), model) << "skin " << skin;
    record.chara_skinId = 9;
    EXPECT_EQ(record.GetCharacterRigName(), "Skin_12");
}
