// The flow after a won level in the game's own resource pack, with the bot as the player: the
// result's leave sequence opens the new gimmick, the chest, the gift box and the new skin in that
// order, each only when the level just played brings it something, and then the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BootFixture.h"
#include "ScreenWait.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Gimmick.h"
#include "data/save/SaveDataHolder.h"
#include "framework/routine/Co.h"
#include "level/settings/GameConstant.h"
#include "rewards/gift/Menu_GiftBox.h"
#include "screens/result/Menu_Result.h"
#include "screens/title/Menu_Title.h"

namespace {

constexpr const char* kFollowUps[] = {"Canvas_NewGimmick", "Canvas_Chest", "Canvas_GiftBox", "Canvas_NewSkin"};

class BootLeaveSequenceTest : public BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        RecordEvents();
    }
    static SystemSaveData& Record() { return SaveDataHolder::instance()->system_data; }
    /// Frames until the title is open and takes input; whether it came.
    static bool UntilTitle(BootRun& run, int limit) {
        const Menu_Title* title = Menu_Title::Rent();
        return run.FramesUntil(limit, [title] { return title && Settled(title); });
    }
    /// A level of `type` won at `stage`, handed over as the level driver does, and left with Next;
    /// the follow-up screens the leave sequence opened, in order, with the gifts given meanwhile.
    std::vector<std::string> WinLevel(BootRun& run, int stage, std::vector<std::string>* gifts = nullptr,
                                      Menu_Result::eResultType type = Menu_Result::eResultType::Normal) {
        EXPECT_TRUE(UntilTitle(run, 600));
        Menu_Title* title = Menu_Title::Rent();
        NUK::Co::Run(title->Close());
        run.FramesUntil(120, [title] { return !title->isOpen(); });
        Record().stage = stage;
        const auto& events = EventRecord::lines();
        const size_t from = events.size();
        Menu_Result* result = Menu_Result::Rent();
        NUK::Co::Run(result->Open(type, 100));
        EXPECT_TRUE(run.FramesUntil(600, [result] { return Settled(result); }));
        result->OnClickNext();
        // The bot plays each visit through, chests and clips included.
        EXPECT_TRUE(UntilTitle(run, 9000)) << "back at the title";
        std::vector<std::string> opened;
        for (size_t i = from; i < events.size(); ++i) {
            const auto& e = events[i];
            if (e.value("event", "") == "gift" && gifts) gifts->push_back(e.value("prize", ""));
            if (e.value("event", "") != "menu" || !e.value("open", false)) continue;
            const std::string name = e.value("name", "");
            for (const char* follow_up : kFollowUps)
                if (name == follow_up) opened.push_back(name);
        }
        return opened;
    }
    static void UnlockEveryGimmick() {
        auto table = MasterDataManager::instance()->Get<MasterData_Gimmick>();
        ASSERT_TRUE(table);
        for (const auto& row : table->rows()) Record().FindGimmick(row.id).isOpen = true;
    }
};

TEST_F(BootLeaveSequenceTest, EachFollowUpOpensInTurnOnlyWhenTheLevelJustPlayedBringsIt) {
    BootRun& run = StartWithBot();
    const int keys = GameConstant::settings().MaxRareCoinNum;
    Record().setCoinNum(GameConstant::settings().MaxCoinNum);

    // Level 1: the gauge, the full keys' chests and the free first gift; no skin offer yet.
    Record().setRareCoinNum(keys);
    std::vector<std::string> gifts;
    EXPECT_EQ(WinLevel(run, 1, &gifts),
              (std::vector<std::string>{"Canvas_NewGimmick", "Canvas_Chest", "Canvas_GiftBox"}));
    ASSERT_EQ(gifts.size(), 1u) << "the first gift is free";
    EXPECT_EQ(Record().stage, 2);

    // Level 5, a gift level, with the keys spent: the offer of the cheapest skin comes last.
    Record().setRareCoinNum(0);
    EXPECT_EQ(WinLevel(run, 5),
              (std::vector<std::string>{"Canvas_NewGimmick", "Canvas_GiftBox", "Canvas_NewSkin"}));
    EXPECT_EQ(Record().stage, 6);

    // Nothing to show: straight back to the title. A bonus level has no gimmick gauge.
    Record().setRareCoinNum(0);
    Record().setCoinNum(0);
    EXPECT_TRUE(WinLevel(run, 6, nullptr, Menu_Result::eResultType::Bonus).empty());
    UnlockEveryGimmick();
    EXPECT_TRUE(WinLevel(run, 6).empty());
    EXPECT_EQ(Record().stage, 7);
    EXPECT_FALSE(Menu_GiftBox::CheckTiming(6));
}

}  // namespace
