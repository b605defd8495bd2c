// Boots the game in a real window (under Xvfb) with the bot as the player and photographs the
// screens around a level: the title over its plain backdrop, the result with its coins flying to
// the counter, and the failure screen of a lost race. Each picture is probed where it matters.
#include <gtest/gtest.h>

#include <string>

#include "ScratchDataFolder.h"
#include "ScreenRect.h"
#include "ScreenWait.h"
#include "Screenshot.h"
#include "ShotBook.h"
#include "TitleScript.h"
#include "WindowRun.h"
#include "boot/AutoPlayer.h"
#include "boot/Boot.h"
#include "data/save/SaveDataHolder.h"
#include "framework/part/PartManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/io/Paths.h"
#include "rewards/coin/Menu_CoinEffect.h"
#include "screens/result/Menu_LevelFailed.h"
#include "screens/result/Menu_Result.h"
#include "screens/title/Menu_Title.h"

using namespace hd;

namespace {

// One scripted run of the game supplies the pictures, and the test body then judges them. Script
// runs as a coroutine inside the window: it opens each screen, waits for it to settle, saves a
// picture and notes the rectangles of the parts to be probed. All of that lands in the shared g,
// so g.Plan has to come before the run and the probes after it. The probes compare single pixels
// with expected colours and count rows of text-coloured pixels within the noted rectangles.
struct Observed : ShotBook {
    bool back_at_title = false;
};
// File-wide because Script receives only the title, so this is how its findings reach the test
// body.
Observed g;

// At the title of the first start: plays the level ends the level driver would.
NUK::Routine Script(Menu_Title* title) {
    co_yield UntilSettled(title);
    g.Shot("title");
    // The prefix keeps the keys of the screens apart, since the result and the failure screen both
    // have paths that start with "Window/". The test body must look a rectangle up under the same
    // prefix and path.
    for (const char* path :
         {"NextTap/Label", "Top/Name", "Top/Level/Value", "Top/OptionButton", "Backdrop/Sky"})
        g.Note(std::string("title/") + path, title->transform()->Find(path));

    SystemSaveData& record = SaveDataHolder::instance()->system_data;
    // Sets the starting point for the check further down: from 2, a won level should leave the
    // stage at 3.
    record.stage = 2;
    co_yield title->Close();
    Menu_Result* result = Menu_Result::Rent();
    // Started beside the script instead of being yielded to, so the script itself waits for the
    // screen to settle and then presses its button.
    NUK::Co::Run(result->Open(Menu_Result::eResultType::Normal, 150));
    co_yield UntilSettled(result);
    g.Shot("result");
    for (const char* path : {"Window/Top/NormalTitle", "Window/Top/Reward/Count", "Window/Buttons/Next",
                             "Window/Buttons/Bonus", "Window/Top/Level"})
        g.Note(std::string("result/") + path, result->transform()->Find(path));
    result->OnClickNext();
    Menu_CoinEffect* effect = Menu_CoinEffect::Rent();
    while (effect->openCount() == 0) co_yield nullptr;
    // The effect has only just opened here; a few frames more let the picture catch the coins on
    // their way.
    co_yield WaitFrames(8);
    g.Shot("result_flying_coins");
    while (!title->isOpen()) co_yield nullptr;
    co_yield UntilSettled(title);
    // record is a reference to the live save data, so this reads the stage as it stands after the
    // result has handed over.
    g.back_at_title = record.stage == 3;

    co_yield title->Close();
    Menu_LevelFailed* failed = Menu_LevelFailed::Rent();
    // The 0.62 is the share of the level covered, which the test body checks on the progress bar
    // at 0.3 and 0.9 of its width.
    NUK::Co::Run(failed->Open(0.62f, 0));
    co_yield UntilSettled(failed);
    co_yield WaitFrames(10);
    g.Shot("level_failed");
    for (const char* path : {"Window/Top/Header", "Window/Top/Title", "Window/Buttons/Retry",
                             "Window/Buttons/Skip", "Window/Top/Progress"})
        g.Note(std::string("failed/") + path, failed->transform()->Find(path));

    // Retry: the same level again, with the boost offered and the buttons of level 2 on.
    failed->OnClickRetry();
    while (failed->isOpen() || !title->isOpen()) co_yield nullptr;
    co_yield UntilSettled(title);
    co_yield WaitFrames(15);
    g.Shot("title_after_loss");
    for (const char* path : {"Boost/Enabled", "Top/SkinButton", "Top/SpinButton"})
        g.Note(std::string("retry/") + path, title->transform()->Find(path));
    // Ends the run as soon as the last picture is requested, well before the frame limit given to
    // RunInWindow.
    Application::current()->Quit();
}

bool Near(Rgb p, int r, int gr, int b) {
    return NearRgb(p, r, gr, b, 16);
}

TEST(LevelScreensWindowTest, TheTitleTheResultWithFlyingCoinsAndTheFailure) {
    // These names must match the ones Script passes to g.Shot, as g.AllSaved relies on them.
    g.Plan("", {"title", "result", "result_flying_coins", "level_failed", "title_after_loss"});
    const ScratchDataFolder data("level_screens_window");
    Paths::SetGeneratedResourcesPath(HD_GENERATED_RESOURCES);  // the stages this build made

    ASSERT_TRUE(RunInWindow(20000, [] {
        Boot::BuildFirstScene();
        GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(7u, AutoPlayer::eMode::Dialogs);
        AddTitleScript("LevelScreensScript", Script, 100.0f);
    }));
    ASSERT_TRUE(g.AllSaved());
    EXPECT_TRUE(g.back_at_title) << "the result hands over to the title of the next level";

    Screenshot title;
    ASSERT_TRUE(title.Load(g.png["title"]));
    const ScreenRect start = g.rects["title/NextTap/Label"];
    // Six pixels in from the left edge at mid height, which meets the plain face and not the
    // lettering.
    EXPECT_TRUE(Near(title.At(start.x0 + 6, start.cy()), 0xF2, 0xB2, 0x33)) << "the yellow start button";
    EXPECT_GT(title.InkRows(start, Dark), 15) << "its text";
    EXPECT_GT(title.InkRows(g.rects["title/Top/Name"], White), 12) << "the player's name";
    EXPECT_GT(title.InkRows(g.rects["title/Top/Level/Value"], White), 20) << "the level";
    const ScreenRect sky = g.rects["title/Backdrop/Sky"];
    EXPECT_FALSE(Near(title.At(sky.cx(), sky.cy()), 0x5B, 0x4B, 0x9A))
        << "the coming stage shows, not the plain backdrop";

    Screenshot result;
    ASSERT_TRUE(result.Load(g.png["result"]));
    EXPECT_TRUE(Near(result.At(g.rects["result/Window/Top/NormalTitle"].x0 + 6,
                               g.rects["result/Window/Top/NormalTitle"].cy()),
                     0x2F, 0xA6, 0x6A))
        << "the green win header";
    // Blue is left out of the test, so yellow and white pixels both count as ink.
    EXPECT_GT(result.InkRows(g.rects["result/Window/Top/Reward/Count"],
                             [](Rgb p) { return p.r > 200 && p.g > 150; }),
              25)
        << "the reward";
    const ScreenRect next = g.rects["result/Window/Buttons/Next"];
    EXPECT_TRUE(Near(result.At(next.x0 + 6, next.cy()), 0x3D, 0x7B, 0xD9)) << "the next button";

    Screenshot failed;
    ASSERT_TRUE(failed.Load(g.png["level_failed"]));
    const ScreenRect header = g.rects["failed/Window/Top/Header"];
    EXPECT_TRUE(Near(failed.At(header.x0 + 6, header.cy()), 0xB8, 0x32, 0x3A)) << "the red header";
    EXPECT_GT(failed.InkRows(g.rects["failed/Window/Top/Title"], White), 15) << "how far the player got";
    const ScreenRect retry = g.rects["failed/Window/Buttons/Retry"];
    EXPECT_TRUE(Near(failed.At(retry.x0 + 6, retry.cy()), 0xF2, 0xB2, 0x33)) << "retry, the main action";
    const ScreenRect bar = g.rects["failed/Window/Top/Progress"];
    // With a bar from x 100 to 300, progress of 0.62 ends at 224: this probe at 160 falls in the
    // filled part, the next one at 280 in the empty part.
    EXPECT_TRUE(Near(failed.At(bar.x0 + (bar.x1 - bar.x0) * 0.3f, bar.cy()), 0xE5, 0x48, 0x4D))
        << "progress made";
    EXPECT_TRUE(Near(failed.At(bar.x0 + (bar.x1 - bar.x0) * 0.9f, bar.cy()), 0x1E, 0x2A, 0x40))
        << "and the rest";

    Screenshot again;
    ASSERT_TRUE(again.Load(g.png["title_after_loss"]));
    // Noted under "retry/" on the second visit to the title, so it belongs to this picture and not
    // to the first one.
    const ScreenRect boost = g.rects["retry/Boost/Enabled"];
    EXPECT_TRUE(Near(again.At(boost.x0 + 8, boost.cy()), 0xF2, 0xB2, 0x33)) << "the boost offer after a loss";
    for (const char* button : {"retry/Top/SkinButton", "retry/Top/SpinButton"}) {
        const ScreenRect r = g.rects[button];
        EXPECT_TRUE(Near(again.At(r.x0 + 8, r.cy()), 0x3D, 0x7B, 0xD9)) << button << " from level 2 on";
    }
}

}  // namespace
