// Boots the game in a real window (under Xvfb) with the playing bot and photographs a level as it
// plays it: the title, the race on stage 1 steered by the bot, the result with its coins flying to
// the counter; then nobody plays the next level, an opponent wins, and the failure screen shows.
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
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/driver/Menu_InGame.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "rewards/coin/Menu_CoinEffect.h"
#include "screens/result/Menu_LevelFailed.h"
#include "screens/result/Menu_Result.h"
#include "screens/title/Menu_Title.h"

using namespace hd;

namespace {

struct Observed : ShotBook {
    float progress_at_shot = 0.0f;
    int won_slot = -2, lost_slot = -2;
};
Observed g;

NUK::Routine Script(Menu_Title* title) {
    co_yield UntilSettled(title);
    g.Shot("title");
    g.Note("title/NextTap/Label", title->transform()->Find("NextTap/Label"));

    // The bot taps the start area and races; four seconds into the race the picture.
    Menu_InGame* ingame = Menu_InGame::Rent();
    while (!ingame->isRacing()) co_yield nullptr;
    while (ingame->race().progress(0) <= 0.0f) co_yield nullptr;
    for (float t = 0.0f; t < 4.0f; t += Time::deltaTime()) co_yield nullptr;
    g.Shot("race");
    g.progress_at_shot = ingame->race().progress(0);

    Menu_Result* result = Menu_Result::Rent();
    Menu_LevelFailed* failed = Menu_LevelFailed::Rent();
    while (!ingame->isLevelEnded()) co_yield nullptr;
    g.won_slot = ingame->winnerSlot();
    if (g.won_slot != 0) co_return;  // the bot lost the first level: nothing more to see
    Menu_CoinEffect* effect = Menu_CoinEffect::Rent();
    while (effect->openCount() == 0) co_yield nullptr;
    co_yield WaitFrames(8);
    g.Shot("result_coins");
    g.Note("result/Window/Top/NormalTitle", result->transform()->Find("Window/Top/NormalTitle"));

    // Back at the title, the bot is sent away: one tap starts the level and nobody steers.
    while (!title->isOpen()) co_yield nullptr;
    co_yield UntilSettled(title);
    if (GameObject* bot = GameObject::Find("AutoPlayer")) Destroy(bot);
    co_yield WaitFrames(2);
    auto tap = std::make_shared<ScriptedInput>();
    Input::AddSource(tap);
    const ScreenRect start = RectOf(title->transform()->Find("NextTap"));
    tap->Tap(Time::frameCount() + 1, {start.cx(), start.cy()});
    while (!ingame->isLevelEnded()) co_yield nullptr;
    g.lost_slot = ingame->winnerSlot();
    co_yield UntilSettled(failed);
    co_yield WaitFrames(10);
    g.Shot("failed");
    for (const char* path : {"Window/Top/Header", "Window/Buttons/Retry"})
        g.Note(std::string("failed/") + path, failed->transform()->Find(path));
    Input::RemoveSource(tap);
    Application::current()->Quit();
}

bool Near(Rgb p, int r, int gr, int b) {
    return NearRgb(p, r, gr, b, 16);
}

TEST(AutoPlayWindowTest, TheBotPlaysStageOneToTheResultAndALevelNobodyPlaysIsLost) {
    g.Plan("autoplay_", {"title", "race", "result_coins", "failed"});
    const ScratchDataFolder data("autoplay_window");
    Paths::SetGeneratedResourcesPath(HD_GENERATED_RESOURCES);

    ASSERT_TRUE(RunInWindow(12000, [] {
        Boot::BuildFirstScene();
        GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(1u, AutoPlayer::eMode::Play);
        AddTitleScript("AutoPlayObserver", Script, 280.0f);
    }));
    ASSERT_TRUE(g.Saved({"title", "race"}));
    EXPECT_GT(g.progress_at_shot, 0.05f) << "the bot's runner is well on its way";
    ASSERT_EQ(g.won_slot, 0) << "the bot won stage 1";
    ASSERT_TRUE(g.Saved({"result_coins", "failed"}));
    EXPECT_GE(g.lost_slot, 1) << "an opponent won the level nobody played";

    Screenshot title;
    ASSERT_TRUE(title.Load(g.png["title"]));
    const ScreenRect start = g.rects["title/NextTap/Label"];
    EXPECT_TRUE(Near(title.At(start.x0 + 6, start.cy()), 0xF2, 0xB2, 0x33)) << "the yellow start button";

    Screenshot coins;
    ASSERT_TRUE(coins.Load(g.png["result_coins"]));
    const ScreenRect header = g.rects["result/Window/Top/NormalTitle"];
    EXPECT_TRUE(Near(coins.At(header.x0 + 6, header.cy()), 0x2F, 0xA6, 0x6A)) << "the green win header";

    Screenshot failed;
    ASSERT_TRUE(failed.Load(g.png["failed"]));
    const ScreenRect red = g.rects["failed/Window/Top/Header"];
    EXPECT_TRUE(Near(failed.At(red.x0 + 6, red.cy()), 0xB8, 0x32, 0x3A)) << "the red header";
    const ScreenRect retry = g.rects["failed/Window/Buttons/Retry"];
    EXPECT_TRUE(Near(failed.At(retry.x0 + 6, retry.cy()), 0xF2, 0xB2, 0x33)) << "retry";
}

}  // namespace
