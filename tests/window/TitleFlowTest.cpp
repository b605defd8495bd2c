// Boots the game in a real window (under Xvfb) with the bot as the player and photographs the
// title of level 2 (the 3D logo clear of every widget, the upgrade panel and its hint), the skin
// list reached from the title's button, and the follow-up screens as a won level's leave sequence
// opens them in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ScratchDataFolder.h"
#include "ScreenRect.h"
#include "Screenshot.h"
#include "ShotBook.h"
#include "TitleScript.h"
#include "WindowRun.h"
#include "boot/AutoPlayer.h"
#include "boot/Boot.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/skin/Menu_SkinList.h"
#include "screens/result/Menu_Result.h"
#include "screens/title/Menu_Title.h"

using namespace hd;

namespace {

constexpr const char* kFollowUps[] = {"Canvas_NewGimmick", "Canvas_GiftBox", "Canvas_NewSkin"};

struct Observed : ShotBook {
    ScreenRect logo, letters_top;
    bool back_at_title = false;
    std::vector<std::string> follow_ups;  // in the order they opened
};
Observed g;

NUK::MenuBase* Screen(const char* name) {
    return NUK::ResourcePack::instance()->Rent<NUK::MenuBase>(name);
}

// The screen rectangle of the logo's rim (its outer board), and of its upper row of letters.
void ProjectLogo() {
    auto* logo = NUK::ResourcePack::instance()->Rent<GameObject>("Item_TitleLogo");
    Transform* board = logo ? logo->transform()->Find("Logo") : nullptr;
    Camera* camera = Camera::main();
    if (!board || !camera) return;
    ScreenRect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (float x : {-2.7f, 2.7f})
        for (float y : {-1.65f, 1.65f}) {
            const Vector3 p = camera->WorldToScreenPoint(board->TransformPoint({x, y, 0.52f}));
            r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
        }
    g.logo = r;
    g.letters_top = {r.x0, r.cy() + (r.y1 - r.cy()) * 0.15f, r.x1, r.y1 - (r.y1 - r.cy()) * 0.15f};
}

// At the title of the first start: level 2, the skin list, then a won level 5.
NUK::Routine Script(Menu_Title* title) {
    co_yield UntilSettled(title);
    SystemSaveData& record = SaveDataHolder::instance()->system_data;
    // Level 2 with coins for one upgrade: the panel, its glow and the first-upgrade hint.
    co_yield title->Close();
    record.stage = 2;
    record.speed_level = 1;
    record.setCoinNum(650);
    Menu_Coin::Rent()->itemCoin()->SetCoinValue(record.coinNum());
    co_yield title->Open(false);
    co_yield UntilSettled(title);
    co_yield WaitFrames(2);
    ProjectLogo();
    g.Shot("title_level2");
    for (const char* path : {"Top/Name", "Top/Level", "Top/OptionButton", "Top/OtherGameButton",
                             "Top/SkinButton", "Top/SpinButton", "Parameter/Speed", "Parameter/Technique",
                             "UpgradeHint", "NextTap/Label"})
        g.Note(path, title->transform()->Find(path));
    if (NUK::MenuBase* coins = Screen("Canvas_Coin")) g.Note("coins", coins->transform()->Find("Coin"));

    // The skin button opens the skin list; leaving it comes back to the title.
    title->OnClickSkin();
    auto* list = NUK::ResourcePack::instance()->Rent<Menu_SkinList>(Menu_SkinList::kFileName);
    co_yield UntilSettled(list);
    // The bot waits while the camera settles in the skin view.
    AutoPlayer* bot = GameObject::Find("AutoPlayer")->GetComponent<AutoPlayer>();
    bot->setEnabled(false);
    co_yield WaitFrames(30);
    g.Shot("title_skin_list");
    bot->setEnabled(true);
    list->OnClickTitleBack();
    while (list->isOpen() || title->isBusy()) co_yield nullptr;

    // A won level 5 with coins for a skin: the gauge, the gift and the skin offer. (The chests,
    // whose visit takes its videos, come with full keys; the headless boot test plays them.)
    co_yield UntilSettled(title);
    co_yield title->Close();
    record.stage = 5;
    record.setRareCoinNum(0);
    record.setCoinNum(GameConstant::settings().MaxCoinNum);
    Menu_Result* result = Menu_Result::Rent();
    NUK::Co::Run(result->Open(Menu_Result::eResultType::Normal, 100));
    co_yield UntilSettled(result);
    result->OnClickNext();
    std::vector<std::string> waiting(std::begin(kFollowUps), std::end(kFollowUps));
    while (!title->isOpen()) {
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            NUK::MenuBase* screen = Screen(it->c_str());
            if (!screen || !screen->isOpen()) continue;
            const std::string name = *it;
            waiting.erase(it);
            g.follow_ups.push_back(name);
            // Photographed before the bot has read it and tapped.
            co_yield UntilSettled(screen);
            co_yield WaitFrames(2);
            g.Shot(name);
            break;
        }
        co_yield nullptr;
    }
    co_yield UntilSettled(title);
    g.back_at_title = record.stage == 6;
    Application::current()->Quit();
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The logo's letters: yellow to orange, bright and warm.
bool LogoInk(Rgb p) {
    return p.r > 200 && p.g > 110 && p.b < 110;
}

TEST(TitleFlowWindowTest, TheTitleAroundItsLogoTheSkinListAndTheFollowUpsOfAWonLevel) {
    g.Plan("", {"title_level2", "title_skin_list"});
    g.Plan("after_level_", kFollowUps);
    const ScratchDataFolder data("title_flow_window");
    Paths::SetGeneratedResourcesPath(HD_GENERATED_RESOURCES);  // the stages this build made

    ASSERT_TRUE(RunInWindow(30000, [] {
        Boot::BuildFirstScene();
        GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(7u, AutoPlayer::eMode::Dialogs);
        AddTitleScript("TitleFlowScript", Script, 150.0f);
    }));
    ASSERT_TRUE(g.Saved({"title_level2", "title_skin_list"}));

    Screenshot title;
    ASSERT_TRUE(title.Load(g.png["title_level2"]));
    ASSERT_GT(g.logo.x1 - g.logo.x0, title.width() * 0.4f) << "the logo fills the middle of the top";
    for (const char* widget : {"Top/Name", "Top/Level", "Top/OptionButton", "Top/OtherGameButton", "Top/SkinButton",
                               "Top/SpinButton", "UpgradeHint", "Parameter/Speed", "coins"})
        EXPECT_FALSE(Overlap(g.rects[widget], g.logo)) << widget << " covers the logo";
    EXPECT_GT(title.InkRows(g.letters_top, LogoInk), (g.letters_top.y1 - g.letters_top.y0) * 0.6f)
        << "\"HORDE\" reads in the logo's colours";
    EXPECT_GT(title.InkRows(g.rects["Top/Name"], White), 10) << "the player's name";
    for (const char* button : {"Parameter/Speed", "Parameter/Technique"}) {
        EXPECT_GT(title.InkRows(g.rects[button], White), 10) << button << ": its level";
        EXPECT_GT(title.InkRows(g.rects[button], [](Rgb p) { return p.r > 200 && p.g > 150 && p.b < 120; }), 10)
            << button << ": its price";
    }
    EXPECT_FALSE(Overlap(g.rects["Parameter/Speed"], g.rects["NextTap/Label"]));
    EXPECT_FALSE(Overlap(g.rects["UpgradeHint"], g.rects["Top/SpinButton"]));

    EXPECT_EQ(g.follow_ups, (std::vector<std::string>(std::begin(kFollowUps), std::end(kFollowUps))))
        << "each follow-up opens in turn in the game's own pack";
    EXPECT_TRUE(g.back_at_title) << "then the title of the next level";
    for (const char* name : kFollowUps) {
        Screenshot shot;
        EXPECT_TRUE(shot.Load(g.png[name])) << name;
    }
}

}  // namespace
