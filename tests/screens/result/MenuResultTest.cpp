// The result and failure screens: the reward paid, settled and saved in one step, the bonus spin,
// the leave sequence with its interstitial rhythm (and without a network), and the failure's
// kept coins, dropped keys, retry and skip.
#include <gtest/gtest.h>

#include <string>

#include "LevelScreenFixture.h"
#include "dialogs/Menu_AppReview.h"
#include "framework/routine/Co.h"
#include "rewards/coin/Item_Coin.h"
#include "screens/ScreenSeams.h"

using eResultType = Menu_Result::eResultType;

namespace {

// Drives the result and failure screens as a player would and checks what they leave behind: the
// record in memory, the saved copy, the logged events and the texts on screen. A test fills
// Record(), opens a screen through OpenResult or OpenFailed, taps a button, and lets UntilTitle
// step frames until the leave sequence has brought the title back. The record, the event log and
// the open screens carry over between the turns of a loop, so a loop has to close what the last
// turn opened and compare event counts as differences.
class MenuResultTest : public LevelScreenFixture {
protected:
    void SetUp() override {
        LevelScreenFixture::SetUp();
        // A level was being played: the title had lifted the cover.
        RunToEnd(NUK::FadeManager::instance()->FadeEnd(NUK::FadeManager::eFadeType::Color));
    }
    // A failed ASSERT in here ends only this helper; the test that called it goes on with its next
    // statement.
    void OpenResult(eResultType type, int coin) {
        RunToEnd(result->Open(type, coin));
        ASSERT_TRUE(UntilSettled(result));
    }
    // keys_gained is the number of keys picked up in the lost level, which the failure takes out
    // of rareCoinNum: with 1 key held, 0 gained leaves 1 and 1 gained leaves 0.
    void OpenFailed(float progress, int keys_gained = 0) {
        RunToEnd(failed->Open(progress, keys_gained));
        ASSERT_TRUE(UntilSettled(failed));
    }
    /// Frames until the title has opened again (at most `limit`); whether it did.
    bool UntilTitle(int limit = 900) {
        // The state is checked before each frame, so a title that is already back costs no frame,
        // UntilTitle(1) is one check and at most one step, and a state reached by the very last
        // frame is not reported.
        for (int n = 0; n < limit; ++n) {
            if (title->isOpen() && !title->isOpening() && !title->IsBlockInput() && !result->isOpen() &&
                !failed->isOpen())
                return true;
            // When offline the leave sequence can stop at the error dialog, so it is confirmed
            // here, but not before it takes input.
            if (Error()->isOpen() && !Error()->isOpening() && !Error()->IsBlockInput()) Error()->OnClickOK();
            Frame();
        }
        return false;
    }
    int Interstitials() { return Count("ad", "kind", "InterstitialMovie"); }
    int ErrorDialogs() {
        int n = 0;
        // The comparison adds 1 or 0; an event must have open set to true, so the dialog closing
        // again is not counted as a second one.
        for (const auto& e : Events("menu")) n += e["name"] == "Canvas_Error" && e["open"] == true;
        return n;
    }
    // The counter's text is a state of its own beside the record: it can still read 100 while
    // coinNum() is already 250.
    Item_Coin* Counter() { return Menu_Coin::Rent()->itemCoin(); }
};

TEST_F(MenuResultTest, TheRewardIsPaidSettledAndSavedTheMomentTheResultOpens) {
    Record().stage = 3;
    Record().setCoinNum(100);
    Record().setInStageCoinNum(20);
    Record().isLosed = true;
    // The test steps no frame before UntilSettled, so the checks up to there see only what the
    // opening does right at its start.
    NUK::Routine open = NUK::Co::Run(result->Open(eResultType::Normal, 150));
    // Before the player touches anything, and before any other save: stage and coins together.
    const SystemSaveData saved = Saved();
    EXPECT_EQ(saved.stage, 4);
    // 100 + 150 = 250: the 20 in-stage coins are cleared without being added on top.
    EXPECT_EQ(saved.coinNum(), 250);
    EXPECT_EQ(saved.inStageCoinNum(), 0);
    EXPECT_FALSE(saved.isLosed);
    // The record already stands at 4, so the screen has to remember the stage that was played; its
    // label and the result event show that 3.
    EXPECT_EQ(result->playedStage(), 3);
    ASSERT_TRUE(UntilSettled(result));
    EXPECT_EQ(result->levelText()->text(), "LEVEL 3");
    EXPECT_EQ(result->coinNumText()->text(), "150");
    EXPECT_EQ(Counter()->coinText()->text(), "100") << "the counter waits for the coins to fly";
    EXPECT_TRUE(Shown(result, "Window/Buttons/Next"));
    EXPECT_TRUE(Shown(result, "Window/Buttons/Bonus"));
    ASSERT_EQ(Events("result").size(), 1u);
    EXPECT_EQ(Events("result")[0]["type"], "Normal");
    EXPECT_EQ(Events("result")[0]["stage"], 3);
    EXPECT_EQ(Events("result")[0]["coins"], 150);
    EXPECT_EQ(Count("coins", "reason", "result"), 1);

    Tap(result, "Window/Buttons/Next");
    ASSERT_TRUE(UntilTitle());
    EXPECT_EQ(Record().stage, 4) << "the title does not advance it again";
    EXPECT_EQ(Record().coinNum(), 250);
    EXPECT_EQ(Counter()->coinText()->text(), "250") << "counted up as the coins landed";
    EXPECT_EQ(Saved().stage, 4);
}

TEST_F(MenuResultTest, ABonusResultMarksTheBonusPlayedAndAsksForAReviewTheFirstTime) {
    Record().stage = 4;
    Record().bonusPlayedLevel = 0;
    // The opening is only started, not run to its end, because the review dialog has to be closed
    // before the test waits for the result to settle.
    NUK::Co::Run(result->Open(eResultType::Bonus, 40));
    Frame(90);
    auto* review = NUK::ResourcePack::instance()->Rent<Menu_AppReview>("Canvas_AppReview");
    ASSERT_TRUE(review->isOpen()) << "bonusPlayCount was 0";
    EXPECT_EQ(Record().stage, 4) << "the normal level 4 follows";
    EXPECT_EQ(Record().bonusPlayedLevel, 4);
    EXPECT_EQ(Record().bonusPlayCount, 1);
    EXPECT_FALSE(Record().IsBonusLevel());
    review->OnClickClose();
    ASSERT_TRUE(UntilSettled(result));
    EXPECT_TRUE(Shown(result, "Window/Top/BonusTitle"));
    EXPECT_FALSE(Shown(result, "Window/Top/NormalTitle"));

    // Stage 16 with three bonus levels behind: asked again; stage 20: not.
    for (int stage : {16, 20}) {
        RunToEnd(result->Close());
        UntilTitle();
        Record().stage = stage;
        // One bonus level back, 12 for stage 16 and 16 for stage 20, so the bonus of the stage
        // itself still counts as unplayed.
        Record().bonusPlayedLevel = stage - 4;
        // Set anew in each turn because settling raises it; with 3 both times, only the stage can
        // make the difference.
        Record().bonusPlayCount = 3;
        NUK::Co::Run(result->Open(eResultType::Bonus, 40));
        Frame(90);
        EXPECT_EQ(review->isOpen(), stage == 16) << stage;
        if (review->isOpen()) review->OnClickClose();
        ASSERT_TRUE(UntilSettled(result));
    }
}

TEST_F(MenuResultTest, ABonusSpinMultipliesTheRewardAndTheScreenLeavesByItself) {
    Record().stage = 6;
    Record().setCoinNum(10);
    OpenResult(eResultType::Normal, 150);
    // No spin screen yet: the offer stays.
    Tap(result, "Window/Buttons/Bonus");
    Frame(10);
    EXPECT_TRUE(result->isOpen());
    EXPECT_TRUE(Shown(result, "Window/Buttons/Bonus"));
    // 10 + 150 from the opening; a tap that leads to no spin pays nothing and takes nothing back.
    EXPECT_EQ(Record().coinNum(), 160);
    EXPECT_FALSE(result->IsBlockInput());

    // The reward of 150 was paid at the opening, so a times 3 adds only the missing 300: 160
    // becomes 460, while addCoin() reports the whole 450.
    ScreenSeams::SpinMagnification() = [] { return 3; };
    Tap(result, "Window/Buttons/Bonus");
    Frame(10);
    EXPECT_EQ(Record().coinNum(), 460) << "300 more";
    EXPECT_EQ(Saved().coinNum(), 460);
    EXPECT_EQ(result->addCoin(), 450);
    EXPECT_FALSE(Shown(result, "Window/Buttons/Bonus"));
    EXPECT_EQ(result->magnificationText()->text(), "x3");
    // The text counts up over several frames; the limit of 120 keeps a count that never arrives
    // from hanging the test.
    for (int n = 0; n < 120 && result->coinNumText()->text() != "450"; ++n) Frame();
    EXPECT_EQ(result->coinNumText()->text(), "450");
    ASSERT_TRUE(UntilTitle()) << "it leaves by itself";
    EXPECT_EQ(Counter()->coinText()->text(), "460");
}

TEST_F(MenuResultTest, ASpinThatLandsOnTimesOneEndsTheOfferWithoutExtraCoins) {
    Record().stage = 6;
    Record().setCoinNum(10);
    OpenResult(eResultType::Normal, 150);
    // Times 1 leaves 150 - 150 = 0 to add, so the offer must end because a spin ran and not
    // because coins were gained.
    ScreenSeams::SpinMagnification() = [] { return 1; };
    Tap(result, "Window/Buttons/Bonus");
    Frame(10);
    EXPECT_FALSE(Shown(result, "Window/Buttons/Bonus")) << "a spin ran: no second video for the same offer";
    EXPECT_EQ(Record().coinNum(), 160);
    EXPECT_EQ(result->addCoin(), 150);
}

TEST_F(MenuResultTest, TheRewardCountRunsOneSecondOnAStraightLine) {
    EXPECT_EQ(Menu_Result::CountUpValue(150, 450, 0.0f), 150);
    EXPECT_EQ(Menu_Result::CountUpValue(150, 450, 0.5f), 300);
    // 150 + 300 * 0.999 = 449.7 is cut down to 449, so the final amount does not show before the
    // time is up.
    EXPECT_EQ(Menu_Result::CountUpValue(150, 450, 0.999f), 449);
    EXPECT_EQ(Menu_Result::CountUpValue(150, 450, 1.0f), 450);
    // Single precision would round 2147483647 up to 2147483648 and give 1073741824 here, so this
    // row guards the exact arithmetic for large amounts.
    EXPECT_EQ(Menu_Result::CountUpValue(0, 2147483647, 0.5f), 1073741823);
}

TEST_F(MenuResultTest, ANothingRewardFliesNoCoinAndTheLeaveSequenceEnds) {
    Record().stage = 2;
    Record().setCoinNum(30);
    OpenResult(eResultType::Normal, 0);
    Tap(result, "Window/Buttons/Next");
    int flights = 0;
    // UntilTitle(1) moves one frame at a time so that openCount() is sampled after every step; the
    // maximum keeps a flight that has ended again before the title is back.
    for (int n = 0; n < 300 && !UntilTitle(1); ++n)
        flights = std::max(flights, Menu_CoinEffect::Rent()->openCount());
    EXPECT_TRUE(title->isOpen());
    EXPECT_EQ(flights, 0);
    EXPECT_EQ(Counter()->coinText()->text(), "30");
}

TEST_F(MenuResultTest, InterstitialsFollowTheRhythmAndOnlyADueOneAsksForTheNetwork) {
    struct Case {
        int stage, count;
        bool offline;
        int interstitials, errors, count_after;
    } cases[] = {
        {3, 0, false, 0, 0, 0},  // at the stop level: none, nothing counted
        {4, 0, false, 1, 0, 1},  // above it an even count shows one
        {4, 1, false, 0, 0, 2},  // the next result does not
        {2, 0, true, 0, 0, 0},   // offline with none due: no error dialog, on to the title
        {5, 2, true, 0, 1, 3},   // offline with one due: the dialog once, then on
    };
    for (const Case& c : cases) {
        // The rhythm looks at the stage that was played: in the first row the record moves on to 4
        // when the result opens, yet 3 is compared with the stop level and nothing is counted.
        Record().stage = c.stage;
        Record().interstitialCount = c.count;
        hd::Connectivity::SetOffline(c.offline);
        // Both counts are taken before the opening, as the log still holds the events of the
        // earlier rows.
        const int interstitials = Interstitials();
        const int errors = ErrorDialogs();
        OpenResult(eResultType::Normal, 50);
        Tap(result, "Window/Buttons/Next");
        ASSERT_TRUE(UntilTitle()) << c.stage << " " << c.count;
        EXPECT_EQ(Interstitials() - interstitials, c.interstitials) << c.stage << " " << c.count;
        EXPECT_EQ(ErrorDialogs() - errors, c.errors) << c.stage << " " << c.count;
        // The due turn is used up even when offline: the last row goes from 2 to 3 although no
        // interstitial was shown.
        EXPECT_EQ(Record().interstitialCount, c.count_after) << c.stage << " " << c.count;
        EXPECT_EQ(Record().stage, c.stage + 1);
        // UntilTitle has left the title open; the next row starts with it closed, as after a
        // level.
        RunToEnd(title->Close());
    }
}

TEST_F(MenuResultTest, TheFailureKeepsTheLevelsCoinsAndDropsOnlyItsKeys) {
    Record().stage = 7;
    Record().setCoinNum(100);
    Record().setInStageCoinNum(30);
    Record().setRareCoinNum(1);
    OpenFailed(0.485f, 0);
    EXPECT_TRUE(Record().isLosed);
    EXPECT_EQ(Record().rareCoinNum(), 1) << "a key brought into the level stays";
    // 100 + 30: the coins collected in the lost level move into the purse, and the in-stage count
    // goes back to 0 in the same save.
    EXPECT_EQ(Record().coinNum(), 130);
    const SystemSaveData saved = Saved();
    EXPECT_EQ(saved.coinNum(), 130);
    EXPECT_EQ(saved.inStageCoinNum(), 0);
    EXPECT_EQ(saved.stage, 7);
    EXPECT_EQ(Counter()->coinText()->text(), "130");
    EXPECT_EQ(failed->titleText()->text(), "48% of the way there!");
    EXPECT_EQ(failed->levelText()->text(), "LEVEL 7");
    ASSERT_EQ(Events("failed").size(), 1u);
    EXPECT_EQ(Events("failed")[0]["progress"], 48);
    RunToEnd(failed->Close());

    // The record still holds the 1 key from the first failure, so taking back 1 leaves 0.
    OpenFailed(0.2f, 1);
    EXPECT_EQ(Record().rareCoinNum(), 0) << "the key picked up in the lost level goes";
    RunToEnd(failed->Close());
    // A value other than 0 turns the label from the stage number into MASTER.
    Record().allClearedLevel = 99;
    OpenFailed(0.2f, 0);
    EXPECT_EQ(failed->levelText()->text(), "LEVEL MASTER");
}

TEST_F(MenuResultTest, RetryAndSkipNeedTheNetworkAndThenReplayOrPassTheLevel) {
    Record().stage = 5;
    // An odd count means that no interstitial is due at the next counted turn, which keeps the
    // retry below free of one.
    Record().interstitialCount = 1;
    hd::Connectivity::SetOffline(true);
    for (const char* button : {"Window/Buttons/Retry", "Window/Buttons/Skip"}) {
        OpenFailed(0.5f);
        Tap(failed, button);
        Frame(20);
        ASSERT_TRUE(Error()->isOpen()) << button;
        Error()->OnClickOK();
        ASSERT_TRUE(UntilSettled(failed)) << button << ": the screen stays and takes input again";
        EXPECT_FALSE(title->isOpen());
        EXPECT_EQ(Record().stage, 5);
        RunToEnd(failed->Close());
    }
    hd::Connectivity::SetOffline(false);

    // Retry: the rhythm (count 1: none), the same level, the boost offered.
    OpenFailed(0.5f);
    Tap(failed, "Window/Buttons/Retry");
    ASSERT_TRUE(UntilTitle());
    EXPECT_EQ(Record().stage, 5);
    EXPECT_TRUE(Record().isLosed);
    // The retry of stage 5 is counted although nothing was shown, so 1 becomes 2.
    EXPECT_EQ(Record().interstitialCount, 2);
    EXPECT_EQ(Interstitials(), 0);
    Frame(20);
    EXPECT_TRUE(Shown(title, "Boost/Enabled"));
    RunToEnd(title->Close());

    // Skip: always an interstitial, then the next level, no boost.
    Record().stage = 2;
    // With stage 2 the rhythm alone would show nothing, so an interstitial after this skip can
    // only come from the skip itself.
    OpenFailed(0.5f);
    Tap(failed, "Window/Buttons/Skip");
    ASSERT_TRUE(UntilTitle());
    EXPECT_EQ(Interstitials(), 1) << "even below the stop level";
    EXPECT_EQ(Record().interstitialCount, 2) << "a skip is not counted";
    EXPECT_EQ(Record().stage, 3);
    // The failure had set this when it opened; the skip has to clear it, or the title would offer
    // the boost for the next level.
    EXPECT_FALSE(Record().isLosed);
    EXPECT_EQ(Saved().stage, 3);
}

}  // namespace
