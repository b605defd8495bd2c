/*
 * Checks the opponent search screen, whose gauge climbs in random jumps until it is full, after
 * which the screen closes itself. The timing and height of the jumps are first tested alone over
 * many draws, then together by running the whole search under fixed seeds. Opening returns while
 * the search is still going, so the tests step frames themselves and watch the gauge and the open
 * state. Captions, bonus levels and a second opening are covered through the shared save record
 * and the event log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenPackFixture.h"
#include "data/save/SaveDataHolder.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Coroutine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "screens/ScreensLayoutTypes.h"
#include "screens/matching/Menu_Matching.h"

using NUK::Co;
using NUK::Routine;

namespace {

class MenuMatchingTest : public ScreenPackFixture {
protected:
    void SetUp() override {
        ScreenPackFixture::SetUp();
        RegisterScreensLayoutTypes();
        BuildPack({"layouts/Canvas_Ads.json", "layouts/Canvas_Matching.json"});
        matching = RentInitialized<Menu_Matching>("Canvas_Matching");
        ASSERT_NE(matching, nullptr);
        ASSERT_NE(matching->gauge(), nullptr);
        ASSERT_NE(matching->stageLevelText(), nullptr);
    }
    static SystemSaveData& Record() { return SaveDataHolder::instance()->system_data; }
    int Banners() const {
        int n = 0;
        // The comparison adds 1 for each small banner. The count covers all events logged so far,
        // so a test that repeats the search compares it with an earlier count.
        for (const auto& e : Events("ad")) n += e["kind"] == "BannerSmall";
        return n;
    }

    Menu_Matching* matching = nullptr;
};

TEST_F(MenuMatchingTest, AJumpEndsAtLeastATenthAfterTheOneBefore) {
    struct Case {
        // The lower limit is the later of the jump's own earliest end and the previous end plus
        // 0.1. For jump 1, a previous end of 0.8 gives 0.9, while 0.3 would give 0.4 and the
        // jump's own 0.7 applies.
        int jump;
        float previous, lo, hi;
    } cases[] = {{1, 0.8f, 0.9f, 1.3f},
                 {1, 0.3f, 0.7f, 1.3f},
                 {2, 1.3f, 1.4f, 2.5f},
                 {3, 2.5f, 2.6f, 3.5f},
                 {0, 0.0f, 0.3f, 0.8f}};
    for (const Case& c : cases)
        for (int n = 0; n < 200; ++n) {
            const float end = Menu_Matching::NextJumpEnd(c.jump, c.previous);
            ASSERT_GE(end, c.lo - 1e-6f) << c.jump << " after " << c.previous;
            ASSERT_LE(end, c.hi + 1e-6f) << c.jump << " after " << c.previous;
        }
}

TEST_F(MenuMatchingTest, JumpGaugesRiseByAtLeastAFiftiethAndEndAtOne) {
    for (int n = 0; n < 500; ++n) {
        float previous = 0.0f;
        // The jumps are asked for in order, since each height is compared with the one before it,
        // and the first with zero.
        for (int i = 0; i < 4; ++i) {
            const float to = Menu_Matching::JumpGauge(i);
            ASSERT_GE(to - previous, 0.05f - 1e-5f) << "jump " << i;
            previous = to;
        }
        // Compared exactly, because the search test below also recognises a full gauge by equality
        // with 1.
        ASSERT_EQ(previous, 1.0f);
    }
}

TEST_F(MenuMatchingTest, TheSearchFillsTheGaugeForwardsAndClosesWithinItsTime) {
    for (uint32_t seed : {1u, 2u, 3u, 99u, 2024u}) {
        // A fixed seed makes a failing run repeatable, and the seed is printed with the failure.
        hd::Random::InitState(seed);
        Record().stage = 7;
        const int banners = Banners();
        RunToEnd(matching->Open());
        ASSERT_TRUE(matching->isOpen());
        EXPECT_EQ(Banners(), banners + 1) << "a small banner over the search";
        EXPECT_EQ(matching->stageLevelText()->text(), "7");
        EXPECT_FALSE(matching->IsBlockInput());
        const float start = hd::Time::time();
        float last = matching->gauge()->value();
        // The same screen is used for every seed, so this also shows that a gauge left full by the
        // last search starts again from zero.
        EXPECT_EQ(last, 0.0f);
        // Minus one means not seen yet. If the gauge never fills or the screen never closes, the
        // value stays negative and the limits below fail.
        float full_after = -1.0f, closed_after = -1.0f;
        // The frame limit ends the loop even if the screen stays open.
        for (int n = 0; n < 200 && closed_after < 0; ++n) {
            Frame();
            EXPECT_FALSE(matching->isSkip());
            const float now = matching->gauge()->value();
            ASSERT_GE(now, last) << "seed " << seed << " frame " << n;
            last = now;
            if (now == 1.0f && full_after < 0) full_after = hd::Time::time() - start;
            if (!matching->isOpen()) closed_after = hd::Time::time() - start;
        }
        EXPECT_EQ(last, 1.0f);
        // The last jump ends between 2.1 and 3.5 s (give or take a frame); then the screen closes.
        EXPECT_GE(full_after, 2.1f - 0.04f) << seed;
        EXPECT_LE(full_after, 3.5f + 0.04f) << seed;
        EXPECT_GT(closed_after, full_after) << seed;
        EXPECT_LE(closed_after, full_after + 0.4f) << seed;
    }
}

TEST_F(MenuMatchingTest, OnceEveryLevelIsClearedItShowsTheMastersCaption) {
    // Supplies the text for message 103, so the caption can be told apart from the stage number
    // 11.
    NUK::MessageManager::instance()->AddTable("103|MASTER\n");
    Record().allClearedLevel = 1;
    Record().stage = 11;
    RunToEnd(matching->Open());
    EXPECT_EQ(matching->stageLevelText()->text(), "MASTER");
}

TEST_F(MenuMatchingTest, ABonusLevelShowsNothing) {
    Record().stage = 8;
    Record().bonusPlayedLevel = 4;
    // Confirms that the two values above really make a bonus level; otherwise the checks below
    // would test the wrong path.
    ASSERT_TRUE(Record().IsBonusLevel());
    EXPECT_EQ(RunToEnd(matching->Open()), 0);
    EXPECT_FALSE(matching->isOpen());
    EXPECT_EQ(Banners(), 0);
    EXPECT_TRUE(Events("menu").empty());
}

TEST_F(MenuMatchingTest, OpeningDuringTheSearchDoesNotStartASecondOne) {
    RunToEnd(matching->Open());
    Frame(20);
    const float gauge = matching->gauge()->value();
    // The second call ends at once and leaves the running search alone.
    EXPECT_EQ(RunToEnd(matching->Open()), 0);
    EXPECT_GE(matching->gauge()->value(), gauge) << "not reset";
    int closes = 0;
    for (int n = 0; n < 200 && matching->isOpen(); ++n) Frame();
    // A second search would close the screen later than the first, so a few more frames are run
    // before the close events are counted.
    Frame(5);
    for (const auto& e : Events("menu")) closes += e["open"] == false;
    EXPECT_EQ(closes, 1);
}

}  // namespace
