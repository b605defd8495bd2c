// The title between levels: what an opening shows and saves (and that it never settles a level
// again), the name field, the spin countdown, the tutorial hints, the buttons with the screens
// they reach by name, the boost offer and the back key's quit question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelScreenFixture.h"
#include "ScreenRect.h"
#include "framework/fade/FadeManager.h"
#include "framework/routine/Co.h"
#include "framework/screen/CanvasScalerController.h"
#include "platform/app/Screen.h"
#include "platform/input/Input.h"
#include "platform/io/Files.h"
#include "screens/ScreenSeams.h"

namespace {

// Opens the title on a prepared record and checks what it shows, what it saves and where its
// buttons lead. OpenTitle runs the opening and waits until the screen takes input; the tests then
// tap widgets, step frames for the animations and read the record, the events and the dialogs. The
// screens behind the buttons are stood in for by ScreenSeams, whose lambdas count their calls in
// locals of the test. Connectivity, the screen size and the file calls are switched inside a test
// and set back there, before the steps or tests that rely on the usual state.
class MenuTitleTest : public LevelScreenFixture {
protected:
    void OpenTitle(bool is_first = false) {
        RunToEnd(title->Open(is_first));
        ASSERT_TRUE(UntilSettled(title));
    }
    void PressBack() {
        // The press is scripted for the current frame number, so it takes effect only through the
        // frames stepped after it.
        script->KeyPress(hd::Time::frameCount(), hd::eKeyCode::Escape);
        Frame(2);
    }
};

TEST_F(MenuTitleTest, OpeningShowsTheComingLevelSavesAndNeverSettlesALevelAgain) {
    // A bonus level waits: the start-up opening must not mark it played unseen.
    Record().stage = 4;
    // Stage 4 with no bonus played at 4 is what makes IsBonusLevel() true; settling would set this
    // to 4 and raise bonusPlayCount.
    Record().bonusPlayedLevel = 0;
    Record().setInStageCoinNum(12);
    Record().setCoinNum(70);
    Record().username = "Runner";
    ASSERT_TRUE(NUK::FadeManager::instance()->IsFade()) << "the boot leaves the screen covered";
    OpenTitle(true);
    EXPECT_TRUE(title->isOpen());
    EXPECT_FALSE(NUK::FadeManager::instance()->IsFade()) << "uncovered";
    EXPECT_EQ(Record().stage, 4);
    EXPECT_EQ(Record().bonusPlayCount, 0);
    EXPECT_TRUE(Record().IsBonusLevel()) << "the bonus level is still to be played";
    // The 12 leftover coins are dropped, not paid: the title event below still reports 70.
    EXPECT_EQ(Record().inStageCoinNum(), 0);
    EXPECT_EQ(Record().last_login_day, 20261224);
    // The file must hold the new login day too, so the day has to be written into the record
    // before the opening saves it.
    const SystemSaveData saved = Saved();
    EXPECT_EQ(saved.stage, 4);
    EXPECT_EQ(saved.last_login_day, 20261224);
    EXPECT_EQ(title->levelText()->text(), "4");
    EXPECT_EQ(title->usernameField()->text(), "Runner");
    ASSERT_EQ(Events("title").size(), 1u);
    EXPECT_EQ(Events("title")[0]["stage"], 4);
    EXPECT_EQ(Events("title")[0]["coins"], 70);
    EXPECT_TRUE(Shown(title, "Backdrop")) << "no stage behind it yet";

    // Opening again after a loss settles nothing either.
    RunToEnd(title->Close());
    Record().isLosed = true;
    OpenTitle();
    EXPECT_EQ(Record().stage, 4);
    EXPECT_EQ(Record().bonusPlayCount, 0);

    // With all levels cleared the label reads MASTER in place of the stage number 10.
    Record().allClearedLevel = 99;
    Record().stage = 10;
    RunToEnd(title->Close());
    OpenTitle();
    EXPECT_EQ(title->levelText()->text(), "MASTER");
}

TEST_F(MenuTitleTest, ASaveThatFailsWhileTheTitleOpensIsReportedAndPlayGoesOn) {
    // Static, because SetSystemCalls is handed a pointer and the table has to outlive every file
    // call made through it.
    static const hd::Files::SystemCalls failing = [] {
        hd::Files::SystemCalls calls = hd::Files::RealSystemCalls();
        // Only the rename fails; the other calls stay real, so the save gets as far as putting the
        // new file in place.
        calls.rename = [](const char*, const char*) { return -1; };
        return calls;
    }();
    hd::Files::SetSystemCalls(&failing);
    Record().setCoinNum(40);
    OpenTitle();
    // This line is reached even if an ASSERT inside OpenTitle fails, since that leaves only the
    // helper; the failing table therefore does not stay behind for later tests.
    hd::Files::SetSystemCalls(nullptr);
    EXPECT_TRUE(title->isOpen());
    EXPECT_EQ(Count("save", "result", "Failed"), 1);
    EXPECT_EQ(Record().coinNum(), 40) << "the record in memory is kept";
}

TEST_F(MenuTitleTest, TheNameFieldStoresASafeNameAndAnEmptyOneBecomesTheDefault) {
    OpenTitle();
    struct Case {
        std::string typed, stored;
        // Whether the edit itself writes a save; the rows build on each other, as the second Zed
        // is unchanged only because the first one was stored.
        bool saved;
    } cases[] = {
        {"Zed", "Zed", true},
        {"Zed", "Zed", false},                                        // unchanged: nothing happens
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst", true},  // 25 characters: 20 kept
        {std::string(40, '\xff'), std::string(20, 'x'), true},        // bytes: 20 replacement marks
        {"", "Player1", false},                                       // saved with the next save
        {"\x01\x02", "Player1", false},                               // nothing printable
    };
    std::string replacement;
    for (int i = 0; i < 20; ++i) replacement += "\xef\xbf\xbd";
    // Taken by value, since the stored text of one row is replaced below.
    for (Case c : cases) {
        // Twenty x in the table stand for twenty U+FFFD marks: each of the 40 malformed bytes
        // becomes one mark, and the cut at 20 characters keeps 60 bytes of UTF-8.
        if (c.stored == std::string(20, 'x')) c.stored = replacement;
        const int saves = static_cast<int>(Events("save").size());
        title->OnEndEditUsername(c.typed);
        EXPECT_EQ(Record().username, c.stored);
        EXPECT_EQ(title->usernameField()->text(), c.stored);
        EXPECT_EQ(static_cast<int>(Events("save").size()) - saves, c.saved ? 1 : 0) << c.typed;
        // The default name is in the record but not yet in the file, so the file is compared only
        // for rows that save.
        if (c.saved) {
            EXPECT_EQ(Saved().username, c.stored);
        }
    }
}

TEST_F(MenuTitleTest, TheSpinCountdownShowsTheWaitAndAClockSetBackCountsAsDue) {
    // One tick is 100 nanoseconds, so a second has ten million of them.
    constexpr std::int64_t kSecond = 10'000'000;
    struct Case {
        std::int64_t wait;
        bool counting;
    } cases[] = {{3600 * kSecond, true},    // an hour to go
                 {-5 * kSecond, false},     // due
                 {10800 * kSecond, true},   // the whole interval
                 {10801 * kSecond, false},  // longer than any wait: the clock was set back
                 {400'000 * kSecond, false}};
    OpenTitle();
    for (const Case& c : cases) {
        // The record holds the moment the next spin is due, not the time left; the title works out
        // the difference again on each frame and needs no new opening.
        Record().day_later_ticks = kNow + c.wait;
        Frame();
        EXPECT_EQ(title->spinIntervalText()->gameObject()->activeSelf(), c.counting) << c.wait;
        // The countdown and the spin notice exclude each other: exactly 10800 seconds still counts
        // down, one second more shows the notice.
        EXPECT_EQ(title->notifySpinObject()->activeSelf(), !c.counting) << c.wait;
    }
    // 3600 + 61 seconds are one hour, one minute and one second.
    Record().day_later_ticks = kNow + (3600 + 61) * kSecond;
    Frame();
    EXPECT_EQ(title->spinIntervalText()->text(), "01:01:01");
}

TEST_F(MenuTitleTest, TutorialHintsFollowTheLevelAndTheSpeedLevel) {
    struct Case {
        int stage, speed;
        bool buttons, upgrade_hint;
    } cases[] = {{1, 1, false, false}, {2, 1, true, true}, {2, 2, true, false}, {3, 1, true, false}};
    for (const Case& c : cases) {
        Record().stage = c.stage;
        Record().speed_level = c.speed;
        // Opened anew for each row, as the stage and the speed level are set while the title is
        // closed.
        OpenTitle();
        EXPECT_EQ(Shown(title, "Top/SkinButton"), c.buttons) << c.stage;
        EXPECT_EQ(Shown(title, "Top/SpinButton"), c.buttons) << c.stage;
        // The hint needs both stage 2 and speed level 1: buying a speed level or reaching stage 3
        // removes it.
        EXPECT_EQ(Shown(title, "UpgradeHint"), c.upgrade_hint) << c.stage << " " << c.speed;
        RunToEnd(title->Close());
    }
}

TEST_F(MenuTitleTest, ItsWidgetsStayApartOnEveryScreenShape) {
    // Everything the title can show at once: the side buttons, the boost offer after a loss, the
    // upgrade cards and the start area.
    Record().stage = 3;
    Record().isLosed = true;
    OpenTitle();
    Frame(20);
    const char* const widgets[] = {"Top/OptionButton", "Top/Name",        "Top/SkinButton",  "Top/SpinButton",
                                   "Top/OtherGameButton", "Boost/Enabled", "Parameter/Speed", "Parameter/Power",
                                   "Parameter/Technique", "NextTap/Label"};
    // All ten must be visible first, or the layout check below would compare widgets that a player
    // does not see together.
    for (const char* w : widgets) ASSERT_TRUE(Shown(title, w)) << w;
    auto* controller = title->GetComponent<NUK::CanvasScalerController>();
    ASSERT_NE(controller, nullptr) << "the title's canvas adapts to the screen's shape";
    // A phone as the layout was drawn for, a taller phone, a tablet and a landscape window.
    const hd::Vector2 screens[] = {{540, 960}, {1080, 2340}, {768, 1024}, {1280, 720}};
    for (const hd::Vector2 screen : screens) {
        hd::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        // The new size has to reach the scaler as well as hd::Screen, and the frames after it let
        // the layout follow before any rectangle is read.
        controller->Apply(screen);
        Frame(2);
        std::vector<ScreenRect> rects;
        // Kept in the order of widgets, so that the same index gives the name in a failure
        // message.
        for (const char* w : widgets) rects.push_back(RectOf(title->transform()->Find(w)));
        for (size_t a = 0; a < rects.size(); ++a) {
            const ScreenRect& r = rects[a];
            EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= screen.x && r.y1 <= screen.y)
                << widgets[a] << " on screen at " << screen.x << " x " << screen.y;
            // Starting at a + 1 checks each pair once and no widget against itself: 45 pairs for
            // ten widgets on each screen.
            for (size_t b = a + 1; b < rects.size(); ++b) {
                const ScreenRect& o = rects[b];
                // The comparisons are strict, so two widgets that only share an edge do not
                // overlap.
                EXPECT_FALSE(r.x0 < o.x1 && o.x0 < r.x1 && r.y0 < o.y1 && o.y0 < r.y1)
                    << widgets[a] << " and " << widgets[b] << " overlap at " << screen.x << " x " << screen.y;
            }
        }
    }
    hd::Screen::SetSize(1080, 1920);
    controller->Apply({1080, 1920});
}

TEST_F(MenuTitleTest, TheStartAreaFirstClosesTheOptionsAndNeedsTheDriverAndTheNetwork) {
    int starts = 0;
    // co_return makes the lambda a coroutine, so the title gets a routine that ends at once after
    // counting the start.
    ScreenSeams::InGameStart() = [&starts]() -> NUK::Routine {
        ++starts;
        co_return;
    };
    OpenTitle();
    Tap(title, "Top/OptionButton");
    Frame(30);
    ASSERT_TRUE(title->itemOption()->isOpen());
    Tap(title, "NextTap");
    Frame(30);
    EXPECT_FALSE(title->itemOption()->isOpen()) << "the first tap only closes the panel";
    EXPECT_TRUE(title->isOpen());
    EXPECT_EQ(starts, 0);

    hd::Connectivity::SetOffline(true);
    Tap(title, "NextTap");
    Frame(20);
    EXPECT_TRUE(Error()->isOpen()) << "no level without the network";
    EXPECT_TRUE(title->isOpen());
    Error()->OnClickOK();
    Frame(30);
    hd::Connectivity::SetOffline(false);

    Tap(title, "NextTap");
    Frame(60);
    EXPECT_FALSE(title->isOpen());
    EXPECT_EQ(starts, 1);
}

TEST_F(MenuTitleTest, WithoutTheScreensBehindThemTheButtonsDoNothingVisible) {
    // From stage 2 on the skin and spin buttons are shown, so stage 5 makes all three taps
    // possible.
    Record().stage = 5;
    OpenTitle();
    for (const char* button : {"NextTap", "Top/SkinButton", "Top/SpinButton"}) {
        Tap(title, button);
        Frame(10);
        EXPECT_TRUE(title->isOpen()) << button;
        // A title that kept its input blocked would swallow the tap of the next turn.
        EXPECT_FALSE(title->IsBlockInput()) << button;
        EXPECT_FALSE(title->itemOption()->isOpen()) << button << ": the spin never opens the options";
    }
    // With the panel open (it covers the spin button; the handler is what matters), the spin folds it away.
    Tap(title, "Top/OptionButton");
    Frame(20);
    ASSERT_TRUE(title->itemOption()->isOpen());
    title->OnClickSpin();
    Frame(20);
    EXPECT_FALSE(title->itemOption()->isOpen());
}

TEST_F(MenuTitleTest, TheBoostIsOfferedAfterALossAndGrantedByAWatchedVideoOnly) {
    int boosts = 0;
    ScreenSeams::SpawnBoost() = [&boosts] { ++boosts; };
    Record().stage = 3;
    Record().isLosed = true;
    OpenTitle();
    Frame(20);
    EXPECT_TRUE(Shown(title, "Boost/Enabled"));
    EXPECT_FALSE(title->IsBoosted());

    hd::Connectivity::SetOffline(true);
    Tap(title, "Boost/Enabled");
    Frame(20);
    EXPECT_TRUE(Error()->isOpen());
    Error()->OnClickOK();
    Frame(30);
    EXPECT_FALSE(title->IsBoosted());
    // The refused offer must give the input back, or the tap made after the network returns would
    // do nothing.
    EXPECT_FALSE(title->IsBlockInput());
    hd::Connectivity::SetOffline(false);

    Tap(title, "Boost/Enabled");
    // The boost arrives only when the video has ended, so frames are stepped until then, 400 at
    // most.
    for (int n = 0; n < 400 && !title->IsBoosted(); ++n) Frame();
    EXPECT_TRUE(title->IsBoosted());
    EXPECT_EQ(boosts, 1);
    Frame(5);
    EXPECT_FALSE(Shown(title, "Boost/Enabled"));
    EXPECT_TRUE(Shown(title, "Boost/Disabled"));

    RunToEnd(title->Close());
    OpenTitle();
    EXPECT_FALSE(title->IsBoosted()) << "a boost is for the next level only";
}

TEST_F(MenuTitleTest, TheBackKeyAsksWhetherToQuitOnlyWithNothingOverTheTitle) {
    int quits = 0;
    ScreenSeams::Quit() = [&quits] { ++quits; };
    OpenTitle();

    // With the options open the key folds them away.
    Tap(title, "Top/OptionButton");
    Frame(20);
    PressBack();
    Frame(20);
    EXPECT_FALSE(title->itemOption()->isOpen());
    EXPECT_FALSE(Common()->isOpen());

    // Over an open dialog the key is the dialog's.
    NUK::Co::Run(Menu_Error::OpenWhile());
    Frame(20);
    PressBack();
    Frame(30);
    EXPECT_FALSE(Error()->isOpen());
    EXPECT_FALSE(Common()->isOpen()) << "the error dialog took the key";

    PressBack();
    Frame(30);
    ASSERT_TRUE(Common()->isOpen());
    Common()->OnClickClose();
    Frame(30);
    EXPECT_EQ(quits, 0) << "Back keeps playing";
    EXPECT_TRUE(title->isOpen());

    PressBack();
    Frame(30);
    ASSERT_TRUE(Common()->isOpen());
    Common()->OnClickOK();
    Frame(30);
    EXPECT_EQ(quits, 1);
}

}  // namespace
