#include <gtest/gtest.h>

#include "../RewardFixture.h"
#include "data/masterdata/MasterData_Gimmick.h"
#include "rewards/gimmick/Menu_NewGimmick.h"

using NUK::Co;
using NUK::Routine;

namespace {

// The shipped table: ids 0 to 7 unlocking by themselves at stages 0, 2, 3, 5, 7, 9, 12, 15.
class MenuNewGimmickTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        BuildScreens({"Canvas_NewGimmick"});
        menu = Menu_NewGimmick::Rent();
        ASSERT_NE(menu, nullptr);
    }
    void Open(std::initializer_list<int> ids) {
        for (int id : ids) Record().FindGimmick(id).isOpen = true;
    }
    /// The gauge before and after the visit after the level played at `stage` (the gauge filled,
    /// the screen left). The result screen has settled the level: the record holds the next one.
    std::pair<float, float> Visit(int stage) {
        Record().stage = stage + 1;
        Routine open = Co::Run(menu->OpenAfterLevel(stage));
        Frame();
        const float before = menu->gauge();
        EXPECT_TRUE(FrameUntil([&] { return !Co::IsRun(open); }));
        const float after = menu->gauge();
        RunToEnd(menu->Close());
        return {before, after};
    }

    Menu_NewGimmick* menu = nullptr;
};

TEST_F(MenuNewGimmickTest, AKindOfStageFiveFirstShownAtStageTwoFillsAQuarterALevelAndUnlocksAtFive) {
    Open({0, 1, 2});
    holder->SystemSave();
    const std::pair<float, float> expected[] = {{0.0f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.75f}, {0.75f, 1.0f}};
    for (int stage = 2; stage <= 5; ++stage) {
        SCOPED_TRACE(stage);
        const auto [before, after] = Visit(stage);
        EXPECT_EQ(menu->nearId(), 3);
        EXPECT_FLOAT_EQ(before, expected[stage - 2].first);
        EXPECT_FLOAT_EQ(after, expected[stage - 2].second);
        EXPECT_EQ(Saved().FindGimmick(3).isOpen, stage == 5) << "the unlock is written at once";
    }
    EXPECT_EQ(Record().FindGimmick(3).countStartStage, 2);
    ASSERT_EQ(Events("gimmick_unlock").size(), 1u);
    EXPECT_EQ(Events("gimmick_unlock")[0]["id"], 3);
}

TEST_F(MenuNewGimmickTest, AKindWhoseStageIsAlreadyReachedUnlocksAtOnceWithinTheGauge) {
    // Kind 0 unlocks at stage 0 (its gauge would divide by 0 - 1 + 1); kind 2 of stage 3 first
    // shown at stage 6, after a skip (3 - 6 + 1 = -2).
    const auto [before, after] = Visit(1);
    EXPECT_EQ(menu->nearId(), 0);
    EXPECT_EQ(menu->goalStageCount(), 1);
    EXPECT_GE(before, 0.0f);
    EXPECT_FLOAT_EQ(after, 1.0f);
    EXPECT_TRUE(Saved().FindGimmick(0).isOpen);

    Open({1});
    const auto [before2, after2] = Visit(6);
    EXPECT_EQ(menu->nearId(), 2);
    EXPECT_EQ(menu->goalStageCount(), 1);
    EXPECT_LE(before2, 1.0f);
    EXPECT_FLOAT_EQ(after2, 1.0f);
    EXPECT_TRUE(Saved().FindGimmick(2).isOpen);
}

TEST_F(MenuNewGimmickTest, TiesGoToTheEarlierRowAndTheNextOneIsPreviewed) {
    MergeTable<MasterData_Gimmick>(
        R"({"gimmick": [{"id": 4, "name_id": 404, "icon_id": 4, "description_id": 424,
        "weight": 15, "stage_clear_count": 5}]})");  // kind 4 now unlocks with kind 3
    Open({0, 1, 2});
    Visit(2);
    EXPECT_EQ(menu->nearId(), 3);
    EXPECT_EQ(menu->nextId(), 4);
}

TEST_F(MenuNewGimmickTest, AVideoUnlocksTheNearKindAloneAndAllUnlockedShowsNothing) {
    Open({0, 1});
    Record().stage = 2;
    Routine open = Co::Run(menu->Open());
    ASSERT_TRUE(FrameUntil([&] { return !Co::IsRun(open); }));
    ASSERT_EQ(menu->nearId(), 2);
    ASSERT_EQ(menu->nextId(), 3);
    TapNextFrame(menu->gameObject(), "Window/Buttons/Unlock");
    ASSERT_TRUE(FrameUntil(VideoPlaying));
    ASSERT_TRUE(FrameUntil([] { return !VideoPlaying(); }));
    Frame(2);
    EXPECT_TRUE(Saved().FindGimmick(2).isOpen);
    EXPECT_FALSE(Saved().FindGimmick(3).isOpen);
    EXPECT_FLOAT_EQ(menu->gauge(), 1.0f);
    TapNextFrame(menu->gameObject(), "Window/Buttons/Next");
    ASSERT_TRUE(FrameUntil([&] { return !menu->isOpen(); }));

    // The next level shows kind 3 as the near one.
    Visit(3);
    EXPECT_EQ(menu->nearId(), 3);

    for (int id = 0; id < 8; ++id) Record().FindGimmick(id).isOpen = true;
    EXPECT_TRUE(Menu_NewGimmick::IsAllGimmickOpen());
    RunToEnd(menu->Open());
    EXPECT_FALSE(menu->isOpen());
}

}  // namespace
