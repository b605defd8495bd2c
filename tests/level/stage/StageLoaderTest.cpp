/*
 * Checks which stage gets loaded and what is reported when that goes wrong. Choose turns a level
 * number into a stage choice, by way of the bonus table for bonus levels, and Load builds the
 * chosen stage over some frames and hands it to a callback with the choice that was really used.
 * When the wanted stage cannot be used, stage 1 takes its place and the failure is reported under
 * the asset first asked for. The tests write the stage files they need into the fixture's own
 * resource tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "StageFixture.h"
#include "framework/routine/Co.h"
#include "level/stage/StageController.h"
#include "level/stage/StageLoader.h"
#include "platform/core/Transform.h"

namespace {

constexpr const char* kFolder = "AssetBundles/InApp/Part/Stage/";

class StageLoaderTest : public StageFixture {
protected:
    // What the callback handed over. The flag is kept apart from the pointer because a load that
    // fails altogether still calls back, with a null stage.
    struct Loaded {
        bool done = false;
        StageController* stage = nullptr;
        StageChoice choice;
    };
    Loaded Load(int number, bool is_bonus) {
        Loaded out;
        StageChoice choice;
        choice.number = number;
        choice.is_bonus = is_bonus;
        NUK::Co::Run(StageLoader::Load(choice, nullptr, [&out](StageController* s, const StageChoice& c) {
            out.done = true;
            out.stage = s;
            out.choice = c;
        }));
        // Loading is a routine, so frames have to pass before it finishes. The cap of 100 makes a
        // load that never calls back fail the test instead of hanging it.
        for (int i = 0; i < 100 && !out.done; ++i) Frame();
        EXPECT_TRUE(out.done);
        return out;
    }
    // The stage errors reported, as "asset: message".
    static std::vector<std::string> Reports() {
        // Keeps the order in which the errors were reported. Errors from other sources are left
        // out, and a field that is absent reads as empty.
        std::vector<std::string> out;
        for (const auto& e : errors())
            if (e.value("source", "") == "stage")
                out.push_back(e.value("asset", "") + ": " + e.value("message", ""));
        return out;
    }
};

TEST_F(StageLoaderTest, ABonusStageIsTheLastMatchingRowsAndKeepsThatRow) {
    MasterData_BonusLevelData table;
    // Level 8 matches the rows holding 7 in their second column. Two do, and the later one wins:
    // bonus stage 5, from the row with id 3. Level 6 matches no row and falls back to bonus stage
    // 1 without a row.
    table.bonusLevelData = {{1, 3, 1, 1.5f, "", ""}, {2, 7, 2, 1.55f, "", ""}, {3, 7, 5, 1.9f, "", ""}};
    const StageChoice bonus = StageLoader::Choose(8, true, &table);
    EXPECT_EQ(bonus.number, 5);
    ASSERT_TRUE(bonus.bonus_row);
    EXPECT_EQ(bonus.bonus_row->id, 3) << "the row chosen here gives the coin factor, not a look-up by number";
    EXPECT_EQ(bonus.AssetName(), "Bonus_005");
    const StageChoice none = StageLoader::Choose(6, true, &table);
    EXPECT_EQ(none.number, 1);
    EXPECT_FALSE(none.bonus_row);
    const StageChoice normal = StageLoader::Choose(42, false, &table);
    EXPECT_EQ(normal.AssetName(), "Stage_042");
}

TEST_F(StageLoaderTest, AMissingOrBrokenStageIsReportedAndStageOneStandsIn) {
    WriteTreeFile(std::string(kFolder) + "Stage_001.json", SmallStage());
    // The text breaks off inside the children, so parsing fails. Stage 3 below is valid JSON and
    // fails later, for want of a controller. Stage 50 and bonus 4 are never written at all.
    WriteTreeFile(std::string(kFolder) + "Stage_002.json", R"({"name": "Stage_002", "children": [)");
    WriteTreeFile(std::string(kFolder) + "Stage_003.json", R"({"name": "Stage_003"})");
    struct Case {
        int number;
        bool bonus;
        const char* asset;
        const char* reason;
    } cases[] = {
        {50, false, "Stage_050", "there is no such stage"},
        {2, false, "Stage_002", "Stage_002"},  // the parser's own message names the file
        {3, false, "Stage_003", "its root has no StageController"},
        {4, true, "Bonus_004", "there is no such stage"},
    };
    for (const Case& c : cases) {
        errors().clear();
        const Loaded loaded = Load(c.number, c.bonus);
        ASSERT_TRUE(loaded.done && loaded.stage) << c.asset;
        // The layout's root is called just "Stage", so this name comes from the asset and not from
        // the text.
        EXPECT_EQ(loaded.stage->gameObject()->name(), "Stage_001(Clone)") << c.asset;
        EXPECT_EQ(loaded.choice.number, 1);
        EXPECT_TRUE(loaded.choice.is_stand_in);
        EXPECT_EQ(loaded.choice.is_bonus, c.bonus) << "the level keeps its kind";
        const auto reports = Reports();
        ASSERT_EQ(reports.size(), 1u) << c.asset;
        // Searching backwards from position 0 can match at the very start and nowhere else, which
        // makes this a test for the prefix.
        EXPECT_EQ(reports[0].rfind(std::string(c.asset) + ": ", 0), 0u) << reports[0];
        EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];
    }
}

TEST_F(StageLoaderTest, WithoutAStageOneNothingLoadsAndBothAreReported) {
    const Loaded loaded = Load(7, false);
    EXPECT_TRUE(loaded.done);
    EXPECT_EQ(loaded.stage, nullptr);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].rfind("Stage_007: ", 0), 0u);
    EXPECT_EQ(reports[1].rfind("Stage_001: ", 0), 0u);
}

TEST_F(StageLoaderTest, AStageWithoutStartPointsLoadsAndIsReported) {
    WriteTreeFile(std::string(kFolder) + "Stage_009.json", SmallStage(R"("start": "Start_01")"));
    const Loaded loaded = Load(9, false);
    ASSERT_TRUE(loaded.stage) << testing::PrintToString(Reports());
    EXPECT_FALSE(loaded.choice.is_stand_in);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Stage_009: it has no player start point"});
}

}  // namespace
