/*
 * Checks the screen that pays coins for time spent away. A test writes a leave time, stage and
 * coins through LeftAgo, opens the screen directly or through OpenAtStart, and leaves by a tap, a
 * video or Close. The amount is worked out on opening, tripled by a watched video and paid once on
 * the way out, and the leave time is cleared so that the same absence is not paid again. Results
 * are read from the files as well as from memory, since an unwritten payment could be lost or
 * repeated.
 */
#include <gtest/gtest.h>

#include "../RewardFixture.h"
#include "level/settings/GameConstant.h"
#include "platform/content/LayoutLoader.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/comeback/Menu_ComeBack.h"

using NUK::Co;
using NUK::Routine;

namespace {

class MenuComeBackTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        BuildScreens({"Canvas_ComeBack"});
        menu = Menu_ComeBack::Rent();
        ASSERT_NE(menu, nullptr);
    }
    /// The player left `minutes` ago from `stage` with `coins` coins.
    void LeftAgo(std::int64_t minutes, int stage, int coins = 0) {
        Record().stage = stage;
        Record().setCoinNum(coins);
        // A negative value puts the leave time ahead of the clock. Both saves are needed because
        // the leave time and the coins are kept in separate records, and the tests read them back
        // from the files.
        holder->welcom_data->lastTicks = kNow - minutes * kMinute;
        holder->WelcomeSave();
        holder->SystemSave();
    }
    std::string Amount() const {
        auto* text = hd::BindChild<hd::Text>(menu->gameObject(), "Window/Amount");
        return text ? text->text() : "";
    }

    Menu_ComeBack* menu = nullptr;
};

TEST_F(MenuComeBackTest, MinutesAndCoinsFollowTheTableUpToAnHour) {
    struct Case {
        std::int64_t away_ticks;
        int minutes;
    };
    // Whole minutes, rounded down and held between 0 and 60: 59 and a half gives 59, one tick
    // short of a minute gives 0.
    const Case away[] = {{30 * kMinute, 30},
                         {90 * kMinute, 60},
                         {120 * kMinute, 60},
                         {kMinute - 1, 0},
                         {-5 * kMinute, 0},
                         {1'000'000 * 60 * kMinute, 60},
                         {59 * kMinute + kMinute / 2, 59}};
    for (const Case& c : away)
        EXPECT_EQ(Menu_ComeBack::MinutesAway(kNow - c.away_ticks, kNow), c.minutes) << c.away_ticks;
    EXPECT_EQ(Menu_ComeBack::GetCoinCount(10, 30), 120);  // 4 coins a minute at stage 10
    // The 90 minutes count as 60, so 4 * 60 = 240.
    EXPECT_EQ(Menu_ComeBack::GetCoinCount(10, 90), 240);
    EXPECT_EQ(Menu_ComeBack::GetCoinCount(1, 30), 0);  // no row
    EXPECT_EQ(Menu_ComeBack::GetCoinCount(10, -3), 0);
}

TEST_F(MenuComeBackTest, NextPaysThePlainAmountOnceAndTheFilesHoldItWithTheLeaveTimeCleared) {
    LeftAgo(30, 10, 5);
    Co::Run(Menu_ComeBack::OpenAtStart());
    ASSERT_TRUE(Settled(menu));
    EXPECT_EQ(Amount(), "120");
    EXPECT_EQ(Events("ad").back()["kind"], "BannerSmall");
    TapNextFrame(menu->gameObject(), "Window/Buttons/Next");
    ASSERT_TRUE(FrameUntil([this] { return !menu->isOpen(); }));
    // 5 coins from before plus 30 * 4 = 120.
    EXPECT_EQ(Record().coinNum(), 125);
    EXPECT_EQ(Saved().coinNum(), 125);
    EXPECT_EQ(SavedWelcome().lastTicks, 0) << "one absence is paid once";
    ASSERT_EQ(Events("comeback").size(), 1u);
    EXPECT_EQ(Events("comeback")[0]["minutes"], 30);
    EXPECT_EQ(Events("comeback")[0]["coins"], 120);
    EXPECT_EQ(menu->getCoin(), 0);

    // The next start finds nothing to pay.
    Routine again = Co::Run(Menu_ComeBack::OpenAtStart());
    Frame();
    EXPECT_FALSE(Co::IsRun(again));
    EXPECT_FALSE(menu->isOpen());
}

TEST_F(MenuComeBackTest, TwoHoursAwayCountSixtyMinutesAndEveryLevelClearedReadsTheLastRow) {
    LeftAgo(120, 10);
    Record().allClearedLevel = 1;
    RunToEnd(menu->Open(true));
    EXPECT_EQ(menu->minutes(), 60);
    EXPECT_EQ(menu->getCoin(), Menu_ComeBack::GetCoinCount(GameConstant::settings().PlayerLevelMax, 60));
    // Without this, a missing table row would give 0 on both sides and the comparison above would
    // still pass.
    EXPECT_GT(menu->getCoin(), 0);
}

TEST_F(MenuComeBackTest, NoScreenBelowStageTwoUnderAMinuteOrWithTheClockSetBack) {
    struct Case {
        std::int64_t minutes;
        int stage;
    };
    // In order: stage too low, under a minute away, and a leave time 90 minutes in the future. The
    // 7 coins must stay 7.
    for (const Case c : {Case{30, 1}, Case{0, 10}, Case{-90, 10}}) {
        SCOPED_TRACE(c.minutes);
        LeftAgo(c.minutes, c.stage, 7);
        RunToEnd(Menu_ComeBack::OpenAtStart());
        EXPECT_FALSE(menu->isOpen());
        EXPECT_EQ(Saved().coinNum(), 7);
        // Cleared all the same: a leave time ahead of the clock is never paid once it catches up.
        EXPECT_EQ(SavedWelcome().lastTicks, 0);
    }
    EXPECT_TRUE(Events("comeback").empty());
}

TEST_F(MenuComeBackTest, TheVideoTriplesTheAmountAndASecondTapStartsNothing) {
    LeftAgo(30, 10);
    Routine start = Co::Run(Menu_ComeBack::OpenAtStart());
    ASSERT_TRUE(Settled(menu));
    TapNextFrame(menu->gameObject(), "Window/Buttons/Bonus");
    Frame(2);  // pressed, released: clicked
    EXPECT_TRUE(menu->IsBlockInput()) << "blocked from the tap";
    // A second tap reaching the button before the video covers the screen (two fingers in one frame).
    menu->OnClickBonus();
    Frame();
    EXPECT_FALSE(error->isOpen()) << "the second tap asked for a second video";
    // OpenAtStart runs until the screen is left. Nobody taps Next here, so the finished video must
    // pay and close by itself: 120 * 3 = 360.
    ASSERT_TRUE(FrameUntil([&] { return !Co::IsRun(start); }));
    EXPECT_EQ(Record().coinNum(), 360);
    EXPECT_EQ(Saved().coinNum(), 360);
    ASSERT_EQ(Events("comeback").size(), 1u);
    EXPECT_EQ(Events("comeback")[0]["coins"], 360);
    int videos = 0;
    for (const auto& e : Events("ad")) videos += e["kind"] == "RewardedMovie";
    EXPECT_EQ(videos, 1);
}

TEST_F(MenuComeBackTest, TwoClosesAtOncePayOnce) {
    LeftAgo(30, 10);
    RunToEnd(menu->Open(true));
    Routine a = Co::Run(menu->Close());
    // Started in the same frame, before the first close has finished; paying in both would save
    // 240.
    Routine b = Co::Run(menu->Close());
    ASSERT_TRUE(FrameUntil([&] { return !Co::IsRun(a) && !Co::IsRun(b); }));
    EXPECT_EQ(Saved().coinNum(), 120);
    EXPECT_EQ(Events("comeback").size(), 1u);
}

TEST_F(MenuComeBackTest, AVideoClosedEarlyOrOfflineKeepsThePlainAmountForNext) {
    LeftAgo(30, 10);
    Co::Run(Menu_ComeBack::OpenAtStart());
    ASSERT_TRUE(Settled(menu));
    TapNextFrame(menu->gameObject(), "Window/Buttons/Bonus");
    ASSERT_TRUE(FrameUntil(VideoPlaying));
    LocalAdNetwork::instance()->CloseVideo();
    ASSERT_TRUE(Settled(menu));
    EXPECT_EQ(menu->getCoin(), 120);

    // Two ways to miss the reward on one visit: a video broken off, then no connection, which
    // shows an error to dismiss. Neither may use up the 120.
    hd::Connectivity::SetOffline(true);
    TapNextFrame(menu->gameObject(), "Window/Buttons/Bonus");
    DismissError();
    ASSERT_TRUE(Settled(menu));
    EXPECT_EQ(menu->getCoin(), 120);
    TapNextFrame(menu->gameObject(), "Window/Buttons/Next");
    ASSERT_TRUE(FrameUntil([this] { return !menu->isOpen(); }));
    EXPECT_EQ(Saved().coinNum(), 120);
}

}  // namespace
