/*
 * Runs the daily spin wheel through its open routine, frame by frame, and checks the segment it
 * stops on, the multiplier, the saved record and the reported events. SetUp gives each test a
 * wheel made from the shipped row. Tests that need other segments call Rebuild, which merges a new
 * row, builds the screen again and moves the spin pointer to it. Times are compared in ticks,
 * counted from kNow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../RewardFixture.h"
#include "data/masterdata/MasterData_DailySpin.h"
#include "level/settings/GameConstant.h"
#include "rewards/spin/Menu_Spin.h"

using NUK::Co;
using NUK::Routine;

namespace {

class MenuSpinTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        BuildScreens({"Canvas_Spin"});
        spin = Menu_Spin::Rent();
        ASSERT_NE(spin, nullptr);
    }
    /// A wheel of one spin row (replacing row 1), built afresh.
    Menu_Spin* Rebuild(const std::string& row_json) {
        // The row has to be merged before the build, because the wheel is laid out from it. In the
        // other order the test would run on the previous row.
        MergeTable<MasterData_DailySpin>(R"({"dailySpin": [)" + row_json + "]}");
        BuildScreens({"Canvas_Spin"});  // a new pack: a new screen built from the merged row
        spin = Menu_Spin::Rent();
        // The result may be null, so callers wrap the call in ASSERT_NE. An ASSERT cannot stand
        // here, since it needs a function returning void.
        return spin;
    }
    static std::int64_t Span() {
        // The cast comes before the multiplication so that the product is computed in 64 bits.
        return static_cast<std::int64_t>(GameConstant::settings().DaylySpinSpanSec) *
               hd::DateTime::kTicksPerSecond;
    }
    /// Degrees from the pointer to the centre of the segment under it, in (-180, 180].
    float Miss(int segment) const {
        // fmod keeps the sign of its dividend, so the value lies between -360 and 360 and still
        // has to be folded. With the wheel at 0 and a centre at -297 it is -297, which becomes 63.
        const float a =
            std::fmod(spin->wheelAngle() + spin->stopAngles()[static_cast<std::size_t>(segment)], 360.0f);
        return a > 180.0f ? a - 360.0f : (a <= -180.0f ? a + 360.0f : a);
    }

    Menu_Spin* spin = nullptr;
};

// Each centre is the sum of the widths before it plus half its own. The first segment is 5 * 18 =
// 90 degrees wide, so its centre is -45. The second starts at -90 and is 72 wide, giving -126. The
// last starts at -324 and is 36 wide, giving -342.
TEST_F(MenuSpinTest, TheWheelIsLaidOutFromTheRowGoingNegative) {
    // The shipped row: widths 5, 4, 3, 3, 3, 2 divisions of 18 degrees.
    const std::vector<float> centres{-45, -126, -189, -243, -297, -342};
    ASSERT_EQ(spin->stopAngles().size(), centres.size());
    for (std::size_t i = 0; i < centres.size(); ++i) EXPECT_FLOAT_EQ(spin->stopAngles()[i], centres[i]) << i;
}

TEST_F(MenuSpinTest, AWatchedVideoSpinsOneWayOntoTheDrawnSegmentAndRecordsTheTime) {
    // A day set by hand, so that the check of last_spin_day below can tell that the spin copied
    // the login day.
    Record().last_login_day = 20260601;
    Routine open = Co::Run(spin->OpenAndWait());
    ASSERT_TRUE(FrameUntil([&] { return spin->isSpinning(); }));
    float last = spin->wheelAngle();
    while (spin->isSpinning()) {
        Frame();
        // Turned forwards by less than half a turn a frame (the angle may wrap to [0, 360)).
        const float step = std::fmod(spin->wheelAngle() - last + 720.0f, 360.0f);
        // A turn from 350 to 10 gives -340 + 720 = 380, which reduces to 20. A turn back by 10
        // gives 350 and fails the bound.
        EXPECT_LT(step, 180.0f) << "the wheel turned back";
        last = spin->wheelAngle();
    }
    const int segment = spin->resultSegment();
    // Stops the test on a negative result, because the segment is used as an index below.
    ASSERT_GE(segment, 0);
    EXPECT_NEAR(Miss(segment), 0.0f, 1.0f) << "the drawn segment's centre stops under the pointer";
    // The routine outlives the turning of the wheel, so the record and the events are read only
    // once it has ended.
    ASSERT_TRUE(FrameUntil([&] { return !Co::IsRun(open); }));
    const std::vector<int> values{2, 3, 2, 4, 3, 5};
    EXPECT_TRUE(spin->HasSpun());
    EXPECT_EQ(spin->GetMagnification(), values[static_cast<std::size_t>(segment)]);
    ASSERT_EQ(Events("spin").size(), 1u);
    EXPECT_EQ(Events("spin")[0]["segment"], segment);
    EXPECT_EQ(Events("spin")[0]["multiplier"], spin->GetMagnification());
    EXPECT_EQ(Saved().day_later_ticks, kNow + Span());
    EXPECT_EQ(Saved().last_spin_day, 20260601);
    EXPECT_EQ(Menu_Spin::SecondsUntilNextSpin(), GameConstant::settings().DaylySpinSpanSec);
    EXPECT_FALSE(Events("vibrate").empty());
}

TEST_F(MenuSpinTest, AVideoClosedEarlyOrNoNetworkSpinsNothingAndRecordsNothing) {
    // A recognisable value, saved first, so that finding 5 again at the end shows that neither
    // attempt wrote a new due time.
    Record().day_later_ticks = 5;
    holder->SystemSave();
    Routine open = Co::Run(spin->OpenAndWait());
    ASSERT_TRUE(FrameUntil(VideoPlaying));
    LocalAdNetwork::instance()->CloseVideo();
    ASSERT_TRUE(FrameUntil([&] { return !Co::IsRun(open); }));
    // Set only after the first routine has ended, so the closed video and the missing network are
    // tried separately on the same wheel.
    hd::Connectivity::SetOffline(true);
    open = Co::Run(spin->OpenAndWait());
    DismissError();
    ASSERT_TRUE(FrameUntil([&] { return !Co::IsRun(open); }));
    EXPECT_FALSE(spin->isOpen());
    EXPECT_FALSE(spin->HasSpun());
    EXPECT_EQ(spin->GetMagnification(), 1);
    EXPECT_EQ(Saved().day_later_ticks, 5);
    EXPECT_TRUE(Events("spin").empty());
}

TEST_F(MenuSpinTest, ASegmentOfTimesOneStillCountsAsASpin) {
    // Every segment is worth 1, so the outcome does not depend on the draw. GetMagnification is
    // also 1 when nothing was spun, which leaves HasSpun as the only way to tell the two apart.
    ASSERT_NE(Rebuild(R"({"id": 1, "array_reward_type": [0, 0, 0, 0], "array_reward_value": [1, 1, 1, 1],
                          "array_weight": [5, 5, 5, 5], "array_frame_num": [5, 5, 5, 5]})"),
              nullptr);
    RunToEnd(spin->OpenAndWait());
    EXPECT_EQ(spin->GetMagnification(), 1);
    EXPECT_TRUE(spin->HasSpun()) << "the result screen must not offer this spin again";
}

TEST_F(MenuSpinTest, AllZeroWeightsLandOnTheFirstSegmentAndBadRowsNeverFail) {
    ASSERT_NE(
        Rebuild(
            R"({"id": 1, "array_reward_type": [0, 1], "array_reward_value": [2, 3], "array_weight": [0, -4],
                          "array_frame_num": [5, 5]})"),
        nullptr);
    RunToEnd(spin->OpenAndWait());
    // No weight is above zero, so there is nothing to draw by. The values 2 and 3 differ, so the
    // multiplier confirms the segment too.
    EXPECT_EQ(spin->resultSegment(), 0);
    EXPECT_EQ(spin->GetMagnification(), 2);

    // Arrays of different lengths use the shorter; widths out of the templates' range are clamped.
    ASSERT_NE(
        Rebuild(R"({"id": 1, "array_reward_type": [], "array_reward_value": [4, 4, 4], "array_weight": [1, 1],
                          "array_frame_num": [0, 99, 3]})"),
        nullptr);
    // Three values and three widths meet two weights, which leaves two segments. The empty type
    // array does not shorten the wheel.
    EXPECT_EQ(spin->stopAngles().size(), 2u);
    RunToEnd(spin->OpenAndWait());
    EXPECT_EQ(spin->GetMagnification(), 4);

    // No segment at all: no video is asked for, nothing opens.
    ASSERT_NE(Rebuild(R"({"id": 1, "array_reward_type": [], "array_reward_value": [], "array_weight": [],
                          "array_frame_num": []})"),
              nullptr);
    // The earlier spins in this test may have left ad events, which would spoil the check for none
    // below.
    events().clear();
    RunToEnd(spin->OpenAndWait());
    EXPECT_FALSE(spin->HasSpun());
    EXPECT_TRUE(Events("ad").empty());
}

TEST_F(MenuSpinTest, AClockSetBackNeverLocksTheSpinLongerThanItsInterval) {
    struct Case {
        std::int64_t due;
        int seconds;
    };
    const int span = GameConstant::settings().DaylySpinSpanSec;
    // A due time of zero or one in the past leaves no wait, a near one gives the seconds left, and
    // one beyond the interval is cut to the interval.
    const Case cases[] = {{0, 0},
                          {kNow - 1, 0},
                          {kNow + 10 * hd::DateTime::kTicksPerSecond, 10},
                          {kNow + Span(), span},
                          {kNow + 40 * Span(), span}};
    // The query can also write the record, so the order of the cases matters: the one 40 intervals
    // ahead must stay last for the check after the loop.
    for (const Case& c : cases) {
        Record().day_later_ticks = c.due;
        EXPECT_EQ(Menu_Spin::SecondsUntilNextSpin(), c.seconds) << c.due;
    }
    // The due time read 40 intervals ahead was moved to one interval from now, and written.
    EXPECT_EQ(Saved().day_later_ticks, kNow + Span());
}

}  // namespace
