// The between-level screens in a real window (under Xvfb), over a stand-in stage: the matching
// search at its start and half way, the coin overlay with coins flying and confetti, the count
// done, a key gained, and the options panel open. Each picture is probed where it matters.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScratchDataFolder.h"
#include "ScreenScene.h"
#include "ScreenWait.h"
#include "ShotBook.h"
#include "WindowRun.h"
#include "WindowScript.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Item_Confetti.h"
#include "rewards/coin/Item_RareCoin.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/coin/Menu_CoinEffect.h"
#include "screens/ScreensLayoutTypes.h"
#include "screens/matching/Menu_Matching.h"
#include "screens/option/Item_Option.h"

using namespace hd;
using NUK::Co;
using NUK::Routine;

namespace {

// A coroutine drives the screens inside the running window, and the test body probes the saved
// pictures once RunInWindow has returned. The two meet in g: Script stores pictures with Shot and
// screen rectangles with Note, each under a name, and the test looks them up by the same name in
// g.png and g.rects. A rectangle is noted right after its picture, with no yield between, so that
// both belong to the same layout. The order in Script matters, since each screen is finished or
// waited out before the next one is photographed.
constexpr const char* kPack = R"({"pools": [
  {"template": "layouts/Canvas_Ads.json"}, {"template": "layouts/Canvas_License.json"},
  {"template": "layouts/Canvas_Coin.json"}, {"template": "layouts/Canvas_CoinEffect.json"},
  {"template": "layouts/Canvas_Matching.json"}, {"template": "layouts/Item_Confetti.json"}]})";

struct Observed : ShotBook {
    // Set only at the very end of Script, so a run that stops early leaves it false and the test
    // fails before it probes pictures.
    bool done = false;
};
Observed g;

Routine Script() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    auto* matching = pack->Rent<Menu_Matching>(Menu_Matching::kFileName);
    auto* counter = pack->Rent<Menu_Coin>(Menu_Coin::kFileName);
    auto* effect = pack->Rent<Menu_CoinEffect>(Menu_CoinEffect::kFileName);
    auto* confetti = pack->Rent<Item_Confetti>(Item_Confetti::kFileName);
    auto* option = GameObject::Find("Backdrop(Clone)")->GetComponentInChildren<Item_Option>();
    if (!matching || !counter || !effect || !confetti || !option) co_return;
    // The casts give the three different pointer types one common type, without which the braced
    // list has no element type to deduce.
    for (NUK::MenuBase* menu : {static_cast<NUK::MenuBase*>(matching), static_cast<NUK::MenuBase*>(counter),
                                static_cast<NUK::MenuBase*>(effect)})
        co_yield menu->Initialize();
    SystemSaveData& record = SaveDataHolder::instance()->system_data;

    record.stage = 12;
    record.bonusPlayedLevel = 12;
    co_yield matching->Open();
    co_yield WaitFrames(2);
    g.Shot("matching_start");
    while (matching->gauge()->value() < 0.5f) co_yield nullptr;
    g.Shot("matching_half");
    g.Note("gauge", matching->gauge()->transform());
    g.Note("level", matching->stageLevelText()->transform());
    while (matching->isOpen()) co_yield nullptr;

    // The script never closes the matching screen itself; the loop above waits until it is no
    // longer open.
    record.setCoinNum(1250);
    record.setRareCoinNum(1);
    counter->itemCoin()->SetCoinValue(1250);
    counter->itemRareCoin()->SetCoinValue(false);
    co_yield counter->Open(Menu_Coin::eMode::All);
    co_yield WaitFrames(10);
    // Run starts the grant without waiting for it, so the picture can be taken 14 frames later
    // with the coins in the air. Yielding the routine directly would hold the script until the
    // grant was over.
    Routine grant = Co::Run(counter->GetCoin(Vector2{270, 420}, 300, false, "window"));
    confetti->Play();
    co_yield WaitFrames(14);
    g.Shot("coins_flying");
    while (Co::IsRun(grant)) co_yield nullptr;
    co_yield WaitFrames(2);
    g.Shot("coins_counted");
    g.Note("count", counter->itemCoin()->coinText()->transform());
    g.Note("icon", counter->itemCoin()->transform()->Find("Icon"));
    // One key is held already, so this makes two of the three slots: icons 0 and 1 are filled and
    // slot 2 stays empty.
    co_yield counter->GetRareCoin(1, true);
    co_yield WaitFrames(4);
    g.Shot("key_gaining");
    co_yield WaitFrames(20);
    g.Shot("key_gained");
    g.Note("key0", counter->itemRareCoin()->rareIcons()[0]->transform());
    g.Note("key1", counter->itemRareCoin()->rareIcons()[1]->transform());
    // The slot around the third icon is noted, as the test looks for the absence of a key there.
    g.Note("slot2", counter->itemRareCoin()->rareIcons()[2]->transform()->parent());
    confetti->Stop(true);
    co_yield counter->Close();

    record.option_flag = 1;  // music off, vibration on
    co_yield option->Open();
    co_yield WaitFrames(20);
    g.Shot("options");
    g.Note("music_off", option->transform()->Find("Panel/Sound/Off"));
    g.Note("vibration_on", option->transform()->Find("Panel/Vibration/On"));
    g.Note("terms", option->transform()->Find("Panel/Links/Terms"));
    g.done = true;
    Application::current()->Quit();
}

bool Near(Rgb p, int r, int gr, int b, int tolerance = 24) {
    return NearRgb(p, r, gr, b, tolerance);
}
// The gauge's fill (242, 178, 51) passes; white fails on its blue of 255, and the dark empty gauge
// on its red of 20.
bool Gold(Rgb p) {
    return p.r > 200 && p.g > 140 && p.b < 120;
}

TEST(ScreensWindowTest, MatchingCoinsKeysAndOptions) {
    // These names must match the ones Script passes to Shot.
    g.Plan("screen_", {"matching_start", "matching_half", "coins_flying", "coins_counted", "key_gaining",
                       "key_gained", "options"});
    // Named so that it lives until the test ends; an unnamed temporary would be destroyed before
    // the window opened.
    const ScratchDataFolder data("screens_window");

    ASSERT_TRUE(RunInWindow(3000, [] {
        RegisterScreensLayoutTypes();
        auto settings = std::make_shared<GameSettings>();
        settings->MaxRareCoinNum = 3;
        GameConstant::SetSettings(settings);
        BuildScreenPack(kPack);
        AddBackdrop(R"({"name": "Option", "prefab": "layouts/Item_Option.json"})");
        GameObject::Create("Director")->AddComponent<WindowScript>(Script, 90.0f);
    }));
    ASSERT_TRUE(g.done);
    EXPECT_TRUE(g.AllSaved());

    Screenshot half;
    ASSERT_TRUE(half.Load(g.png["matching_half"]));
    const ScreenRect gauge = g.rects["gauge"];
    EXPECT_TRUE(Near(half.At(gauge.x0 + 10, gauge.cy()), 0xF2, 0xB2, 0x33)) << "filled on the left";
    EXPECT_TRUE(Near(half.At(gauge.x1 - 10, gauge.cy()), 0x14, 0x1D, 0x2E)) << "empty on the right";
    EXPECT_GT(half.InkRows(g.rects["level"], Gold), 30) << "the level number, large";

    Screenshot counted;
    ASSERT_TRUE(counted.Load(g.png["coins_counted"]));
    EXPECT_GT(counted.InkRows(g.rects["count"], White), 20) << "the coin count";
    const ScreenRect icon = g.rects["icon"];
    EXPECT_TRUE(Gold(counted.At(icon.cx(), icon.cy()))) << "the gold coin icon";

    Screenshot keys;
    ASSERT_TRUE(keys.Load(g.png["key_gained"]));
    // Blue above 200 keeps gold out, but plain white passes too, so the zero expected for slot2
    // also rules out white pixels there.
    auto silver = [](Rgb p) { return p.r > 190 && p.g > 190 && p.b > 200; };
    EXPECT_GT(keys.InkRows(g.rects["key0"], silver), 10) << "the key held";
    EXPECT_GT(keys.InkRows(g.rects["key1"], silver), 10) << "the key gained";
    EXPECT_EQ(keys.InkRows(g.rects["slot2"], silver), 0) << "the empty slot";

    Screenshot options;
    ASSERT_TRUE(options.Load(g.png["options"]));
    const ScreenRect off = g.rects["music_off"];
    const ScreenRect on = g.rects["vibration_on"];
    // Probed 6 pixels in from a corner, to hit the plate's own colour and not what is drawn in its
    // middle: grey-blue for off, green for on.
    EXPECT_TRUE(Near(options.At(off.x0 + 6, off.y1 - 6), 0x6B, 0x7A, 0x93)) << "music shows off";
    EXPECT_TRUE(Near(options.At(on.x0 + 6, on.y1 - 6), 0x3D, 0xBE, 0x6B)) << "vibration shows on";
    EXPECT_GT(options.InkRows(g.rects["terms"], White), 8);
}

}  // namespace
