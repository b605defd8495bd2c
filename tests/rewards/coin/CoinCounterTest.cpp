/*
 * Steps the coin overlay, its flying sprites, the key icons and the confetti frame by frame and
 * checks what is shown, heard and recorded. SetUp sets the caps and 100 coins before renting the
 * two canvases, because the counter takes its first text and its key slots from them. Tests then
 * start routines and advance them with Frame or RunToEnd, at 30 frames a second. Results come from
 * three places that must agree: the save record, the counter's value and text, and the event log.
 * The log grows through a test, so counts are compared with an earlier reading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScreenPackFixture.h"
#include "ToneClip.h"
#include "data/save/SaveDataHolder.h"
#include "framework/routine/Coroutine.h"
#include "framework/sound/SoundManager.h"
#include "level/settings/GameConstant.h"
#include "platform/core/GameObject.h"
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Item_CoinEffect.h"
#include "rewards/coin/Item_Confetti.h"
#include "rewards/coin/Item_RareCoin.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/coin/Menu_CoinEffect.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;
using eMode = Menu_Coin::eMode;

namespace {

class CoinCounterTest : public ScreenPackFixture {
protected:
    void SetUp() override {
        ScreenPackFixture::SetUp();
        // The caps come before the rent because initialising the counter lays out one key slot per
        // key of the cap; changed later, they need another Initialize, as in the one-slot test.
        UseCaps(9999, 3);
        BuildPack(
            {"layouts/Canvas_Coin.json", "layouts/Canvas_CoinEffect.json", "layouts/Item_Confetti.json"});
        Record().setCoinNum(100);
        counter = RentInitialized<Menu_Coin>("Canvas_Coin");
        effect = RentInitialized<Menu_CoinEffect>("Canvas_CoinEffect");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use these
        // pointers without checking them.
        ASSERT_TRUE(counter && effect && counter->itemCoin() && counter->itemRareCoin());
        coin = counter->itemCoin();
    }
    static void UseCaps(int coins, int keys) {
        auto settings = std::make_shared<GameSettings>();
        settings->MaxCoinNum = coins;
        settings->MaxRareCoinNum = keys;
        GameConstant::SetSettings(settings);
    }
    static SystemSaveData& Record() { return SaveDataHolder::instance()->system_data; }
    std::string Shown() const { return coin->coinText()->text(); }
    // One landing coin logs one vibrate event, and the total runs from the start of the test, so a
    // test with several grants takes the difference.
    int Landed() const { return static_cast<int>(Events("vibrate").size()); }
    /// Runs frames while the routine runs, noting the text each frame.
    std::vector<int> Watch(Routine r, int limit = 300) {
        std::vector<int> shown;
        Co::Run(r);
        for (int n = 0; Co::IsRun(r) && n < limit; ++n) {
            Frame();
            shown.push_back(std::stoi(Shown()));
        }
        EXPECT_FALSE(Co::IsRun(r));
        return shown;
    }

    Menu_Coin* counter = nullptr;
    Menu_CoinEffect* effect = nullptr;
    Item_Coin* coin = nullptr;
};

TEST_F(CoinCounterTest, TheLayoutsBindTheirParts) {
    EXPECT_EQ(coin->coinNum(), 100);
    EXPECT_EQ(Shown(), "100");
    EXPECT_EQ(counter->itemRareCoin()->rareIcons().size(), 3u) << "one slot per key a chest needs";
    EXPECT_TRUE(effect->canFly());
    EXPECT_EQ(effect->slotCount(), 1);
    Item_Confetti* confetti = NUK::ResourcePack::instance()->Rent<Item_Confetti>("Item_Confetti");
    ASSERT_NE(confetti, nullptr);
    confetti->Awake();  // it waits unawoken in its pool
    EXPECT_NE(confetti->particle(), nullptr);
}

TEST_F(CoinCounterTest, AKeyCapOfOneShowsOneSlot) {
    UseCaps(9999, 1);
    // Initialize runs a second time on the same counter, so it must drop from three icons to one.
    // The spare slot is switched off, not removed, since Find still returns it.
    RunToEnd(counter->itemRareCoin()->Initialize());
    EXPECT_EQ(counter->itemRareCoin()->rareIcons().size(), 1u);
    EXPECT_FALSE(counter->transform()->Find("RareCoin/Slots/Slot1")->gameObject()->activeSelf());
}

TEST_F(CoinCounterTest, EachModeShowsItsItems) {
    struct Case {
        eMode mode;
        bool coin, keys;
    } cases[] = {{eMode::Coin, true, false},
                 {eMode::RareCoin, false, true},
                 {eMode::All, true, true},
                 {eMode::None, false, false}};
    // The same counter goes through all four modes without closing in between, so a case also
    // checks that the items of the mode before it are gone.
    for (const Case& c : cases) {
        RunToEnd(counter->Open(c.mode));
        EXPECT_TRUE(counter->isOpen());
        EXPECT_EQ(counter->currentMode(), c.mode);
        EXPECT_EQ(coin->isOpen(), c.coin) << static_cast<int>(c.mode);
        EXPECT_EQ(counter->itemRareCoin()->isOpen(), c.keys) << static_cast<int>(c.mode);
    }
    RunToEnd(counter->Close());
    EXPECT_FALSE(counter->isOpen());
    EXPECT_EQ(counter->currentMode(), eMode::None);
}

TEST_F(CoinCounterTest, OpeningInTheSameModeDoesNotReplayTheShow) {
    RunToEnd(counter->Open(eMode::Coin));
    // The opening show may outlast the Open routine, so it gets up to a second to finish;
    // otherwise a replay could not be told from the first show.
    for (int n = 0; n < 30 && coin->isOpening(); ++n) Frame();
    ASSERT_FALSE(coin->isOpening());
    const size_t opened = Events("menu").size();
    // RunToEnd returns the frames it took; 0 means Open came back without waiting at all.
    EXPECT_EQ(RunToEnd(counter->Open(eMode::Coin)), 0);
    EXPECT_FALSE(coin->isOpening());
    EXPECT_EQ(Events("menu").size(), opened) << "no close and reopen";
    // Another mode closes and reopens the overlay.
    RunToEnd(counter->Open(eMode::All));
    const auto menu = Events("menu");
    ASSERT_EQ(menu.size(), opened + 2);
    EXPECT_FALSE(menu[opened]["open"].get<bool>());
    EXPECT_TRUE(menu[opened + 1]["open"].get<bool>());
}

TEST_F(CoinCounterTest, AGrantFliesUpToTwentyCoinsAndAtLeastOne) {
    // 1000 is held to 20 sprites, 0 still sends one, and 7 gives one sprite a coin. The total goes
    // from 100 to 1100, stays there, then reaches 1107.
    struct Case {
        int add, coins;
    } cases[] = {{1000, 20}, {0, 1}, {7, 7}};
    RunToEnd(counter->Open(eMode::Coin));
    for (const Case& c : cases) {
        const int before = Landed();
        const int total = Record().coinNum();
        RunToEnd(counter->GetCoin({270, 480}, c.add, false, "test"));
        EXPECT_EQ(Landed() - before, c.coins) << c.add;
        EXPECT_EQ(Record().coinNum(), total + c.add);
        EXPECT_EQ(Shown(), std::to_string(total + c.add));
        EXPECT_EQ(coin->coinNum(), total + c.add);
    }
    // The grant of 1000 raised the pool from 1 sprite to 20, and the two smaller grants after it
    // added none.
    EXPECT_EQ(effect->slotCount(), 20) << "idle sprites are reused";
    EXPECT_EQ(effect->openCount(), 0);
    EXPECT_FALSE(effect->isOpen()) << "closed after the last request";
    const auto grants = Events("coins");
    ASSERT_EQ(grants.size(), 3u);
    EXPECT_EQ(grants[0]["before"], 100);
    EXPECT_EQ(grants[0]["after"], 1100);
    EXPECT_EQ(grants[0]["reason"], "test");
}

TEST_F(CoinCounterTest, ADeferredCountWaitsForTheFirstCoinAndAnImmediateOneCountsOverASecond) {
    RunToEnd(counter->Open(eMode::Coin));
    // Deferred: the text stands still until the first coin lands, then counts for a second.
    Co::Run(counter->GetCoin({270, 480}, 300, false, "deferred"));
    int first_move = -1, landing = -1;
    for (int n = 0; n < 200 && first_move < 0; ++n) {
        Frame();
        // The landing is read before the text, and both may fall in one frame; the check below
        // also lets the text follow one frame later.
        if (landing < 0 && Landed() > 0) landing = n;
        if (Shown() != "100") first_move = n;
    }
    ASSERT_GE(landing, 5) << "coins take a while to fly in";
    EXPECT_GE(first_move, landing);
    EXPECT_LE(first_move, landing + 1);
    for (int n = 0; n < 60; ++n) Frame();
    EXPECT_EQ(Shown(), "400");

    // Immediate: it moves on the first frames and is done after a second (30 frames).
    const std::vector<int> shown = Watch(coin->UpdateValue(400, 700, true));
    // Fatal, because the checks below read entries 2 and 15. At 30 frames a second, entry 15 lies
    // about half way, so the text must still be short of 700.
    ASSERT_GE(shown.size(), 30u);
    EXPECT_GT(shown[2], 400);
    EXPECT_LT(shown[15], 700);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 700);
    EXPECT_LE(shown.size(), 36u);
}

TEST_F(CoinCounterTest, EachLandingCoinChimesAndARisingCountTicksOnceWhenItStarts) {
    NUK::SoundManager* sound = NUK::SoundManager::instance();
    // The log names sounds by number: SE_0002 appears as id 2, the landing chime, and SE_0014 as
    // id 14, the tick of the count.
    for (const char* clip : {"SE_0002", "SE_0014"}) sound->AddSound(ToneClip(clip, 0.2f));
    RunToEnd(counter->Open(eMode::Coin));
    auto heard = [] {
        std::vector<int> ids;
        for (const auto& e : Events("sound")) ids.push_back(e["id"].get<int>());
        return ids;
    };
    RunToEnd(counter->GetCoin({270, 480}, 7, false, "test"));
    const std::vector<int> grant = heard();
    EXPECT_EQ(std::count(grant.begin(), grant.end(), 2), 7) << "one chime a coin";
    ASSERT_EQ(std::count(grant.begin(), grant.end(), 14), 1);
    EXPECT_EQ(grant.front(), 2) << "the count waits for the first coin to land";

    Watch(coin->UpdateValue(107, 50, true));  // a purchase counts down in silence
    EXPECT_EQ(heard(), grant);
}

TEST_F(CoinCounterTest, APurchaseCountsDownWithoutThePop) {
    RunToEnd(counter->Open(eMode::Coin));
    const NUK::TweenList pop = TweenUtility::GetTweens(coin->gameObject(), "count_up");
    // An empty list would let the check for no pop pass without testing anything.
    ASSERT_FALSE(pop.empty());
    coin->SetCoinValue(500);
    Routine r = Co::Run(coin->UpdateValue(500, 300, true));
    std::vector<int> shown;
    bool popped = false;
    for (int n = 0; n < 90 && Co::IsRun(r); ++n) {
        Frame();
        // Kept with |= so that a pop lasting a single frame is still noticed.
        popped |= TweenUtility::IsPlaying(pop, "count_up");
        shown.push_back(std::stoi(Shown()));
    }
    EXPECT_FALSE(popped);
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend())) << "down only";
    EXPECT_EQ(shown.back(), 300);
    EXPECT_GE(shown.size(), 30u) << "over a second";
    // A rising count pops.
    r = Co::Run(coin->UpdateValue(300, 900, true));
    for (int n = 0; n < 90 && Co::IsRun(r); ++n) {
        Frame();
        popped |= TweenUtility::IsPlaying(pop, "count_up");
    }
    EXPECT_TRUE(popped);
}

TEST_F(CoinCounterTest, TheNewestCountWins) {
    RunToEnd(counter->Open(eMode::Coin));
    Routine first = Co::Run(coin->UpdateValue(100, 1000, true));
    // Ten frames are a third of the first count, so it is cut off midway.
    Frame(10);
    Routine second = Co::Run(coin->UpdateValue(100, 50, true));
    for (int n = 0; n < 120 && (Co::IsRun(first) || Co::IsRun(second)); ++n) {
        Frame();
        EXPECT_NE(Shown(), "1000") << "the stopped count never shows its end";
    }
    EXPECT_EQ(Shown(), "50");
    EXPECT_EQ(coin->coinNum(), 50);
}

TEST_F(CoinCounterTest, GrantsStopAtTheCapAndNeverWrap) {
    UseCaps(500, 3);
    RunToEnd(counter->Open(eMode::Coin));
    Record().setCoinNum(450);
    coin->SetCoinValue(450);
    // 450 plus the largest 32-bit int would overflow, so the cap has to be applied without forming
    // that sum in an int. The result is 500, a gain of 50.
    RunToEnd(counter->GetCoin({270, 480}, 2147483647, true, "cap"));
    EXPECT_EQ(Record().coinNum(), 500);
    EXPECT_EQ(Shown(), "500");
    EXPECT_EQ(Events("coins").back()["after"], 500);
}

TEST_F(CoinCounterTest, GrantsFromTheStartPointFlyFromIt) {
    RunToEnd(counter->Open(eMode::Coin));
    hd::Transform* start = counter->transform()->Find("CoinStart");
    ASSERT_NE(start, nullptr);
    Co::Run(counter->GetCoin(3, true, "start"));
    Frame();
    // The first coin starts its burst at the start point.
    const Item_CoinEffect* first =
        effect->transform()->Find("Coin")->gameObject()->GetComponent<Item_CoinEffect>();
    ASSERT_TRUE(first->isPlaying());
    EXPECT_TRUE(first->GetComponent<hd::Graphic>()->enabled()) << "shown while it flies";
    EXPECT_LT((first->transform()->position() - start->position()).magnitude(), 250.0f);
}

TEST_F(CoinCounterTest, ACoinWhoseObjectGoesAwayStopsHiddenAndFreesItsSlot) {
    RunToEnd(counter->Open(eMode::Coin));
    Routine r = Co::Run(effect->Open({270, 480, 0}, coin->GetIconImagePos(), 1));
    Frame(3);
    hd::GameObject* sprite = effect->transform()->Find("Coin")->gameObject();
    auto* flying = sprite->GetComponent<Item_CoinEffect>();
    ASSERT_TRUE(flying->isPlaying());
    // Switching the object off in flight must end the request too: a routine that kept waiting for
    // the landing would leave its slot taken and the effect open.
    sprite->SetActive(false);
    for (int n = 0; n < 5 && Co::IsRun(r); ++n) Frame();
    EXPECT_FALSE(Co::IsRun(r));
    EXPECT_FALSE(flying->isPlaying());
    EXPECT_FALSE(sprite->GetComponent<hd::Graphic>()->enabled()) << "hidden";
    EXPECT_FALSE(effect->isOpen());
}

TEST_F(CoinCounterTest, OverlappingRequestsShareTheScreen) {
    Routine a = Co::Run(effect->Open({100, 100, 0}, {500, 900, 0}, 5));
    Frame(3);
    Routine b = Co::Run(effect->Open({400, 100, 0}, {500, 900, 0}, 5));
    // No frame has passed since b started: Co::Run carries a routine up to its first wait, so its
    // request is counted already.
    EXPECT_EQ(effect->openCount(), 2);
    for (int n = 0; n < 200 && Co::IsRun(a); ++n) Frame();
    EXPECT_TRUE(effect->isOpen()) << "b still flies";
    for (int n = 0; n < 200 && Co::IsRun(b); ++n) Frame();
    EXPECT_FALSE(effect->isOpen());
    EXPECT_EQ(effect->openCount(), 0);
    EXPECT_EQ(Landed(), 10);
    int menus = 0;
    // The comparison adds 1 or 0. Two overlapping requests open the canvas once, and the last to
    // finish closes it.
    for (const auto& e : Events("menu")) menus += e["name"] == "Canvas_CoinEffect";
    EXPECT_EQ(menus, 2) << "one open, one close";
}

TEST_F(CoinCounterTest, ALegCurvesBetweenItsPointsAtTheStartDepth) {
    Item_CoinEffect::MoveParam p;
    p.from = {10, 20, 5};
    p.to = {110, 220, 9};
    p.from_vec = {40, 0, 0};
    p.to_vec = {0, 40, 0};
    // Half way, x is 0.5 * 10 + 0.5 * 110 = 60, less 40 * 0.125 = 5, so 55; y is 120 less 5, so
    // 115. The target depth of 9 is ignored.
    struct Case {
        float u;
        hd::Vector3 expected;
    } cases[] = {{0.0f, {10, 20, 5}},
                 {1.0f, {110, 220, 5}},
                 // h0 = h1 = 0.5, k = -0.125: both tangents pull back.
                 {0.5f, {60.0f - 5.0f, 120.0f - 5.0f, 5}}};
    for (const Case& c : cases) {
        const hd::Vector3 at = Item_CoinEffect::MovePoint(p, c.u);
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f) << c.u;
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f) << c.u;
        EXPECT_EQ(at.z, 5.0f) << c.u;
    }
}

TEST_F(CoinCounterTest, AGainedKeyAnimatesOnlyTheNewIcon) {
    Item_RareCoin* keys = counter->itemRareCoin();
    RunToEnd(counter->Open(eMode::RareCoin));
    Record().setRareCoinNum(1);
    // Passing false shows the key without its animation, which gives a still icon to compare with.
    keys->SetCoinValue(false);
    EXPECT_EQ(keys->shownKeyCount(), 1);
    auto animating = [&](int i) {
        return TweenUtility::IsPlaying(TweenUtility::GetTweens(keys->rareIcons()[i].get()));
    };
    EXPECT_FALSE(animating(0));
    // Through the overlay, as a key pickup does.
    RunToEnd(counter->GetRareCoin(1, true));
    EXPECT_EQ(Record().rareCoinNum(), 2);
    EXPECT_EQ(keys->shownKeyCount(), 2);
    // Checked right after the grant ends, while the new icon at index 1 is still moving and the
    // old one at index 0 has been left alone.
    EXPECT_FALSE(animating(0));
    EXPECT_TRUE(animating(1));
    EXPECT_EQ(Events("save").back()["result"], "Success") << "a key gain saves at once";
    EXPECT_EQ(Events("keys").back()["after"], 2);
    // Beyond the cap nothing more shows.
    RunToEnd(counter->GetRareCoin(5, true));
    // 2 + 5 is held to the cap of 3.
    EXPECT_EQ(Record().rareCoinNum(), 3);
    EXPECT_EQ(keys->shownKeyCount(), 3);
    RunToEnd(keys->RareCoinReset());
    EXPECT_EQ(Record().rareCoinNum(), 0);
    EXPECT_EQ(keys->shownKeyCount(), 0);
}

TEST_F(CoinCounterTest, AKeyPickupReachesTheCounterByItsName) {
    hd::GameObject* canvas = NUK::ResourcePack::instance()->Rent<hd::GameObject>(Menu_Coin::kFileName);
    ASSERT_NE(canvas, nullptr);
    auto* keys = canvas->GetComponent<Menu_Coin>();
    // Renting by name gives back the object SetUp already holds, so code that knows just the file
    // name reaches the same counter.
    ASSERT_EQ(keys, counter);
    RunToEnd(keys->OpenRareCoin());
    EXPECT_EQ(counter->currentMode(), eMode::RareCoin);
    RunToEnd(keys->GetRareCoin(1, true));
    EXPECT_EQ(counter->itemRareCoin()->shownKeyCount(), 1);
}

TEST_F(CoinCounterTest, ConfettiBurstsForASecondAndStaysUntilCleared) {
    Item_Confetti* confetti = NUK::ResourcePack::instance()->Rent<Item_Confetti>("Item_Confetti");
    ASSERT_NE(confetti, nullptr);
    const int frames = RunToEnd(confetti->PlayWhileEnd());
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 32);
    EXPECT_TRUE(confetti->gameObject()->activeSelf());
    EXPECT_FALSE(confetti->particle()->isPlaying());
    // The end of the burst leaves the object active; Stop(true) is what switches it off.
    confetti->Stop(true);
    EXPECT_FALSE(confetti->gameObject()->activeSelf());

    // Without an emitter it does nothing and ends at once.
    hd::GameObject* bare = hd::GameObject::Create("Bare");
    auto* nothing = bare->AddComponent<Item_Confetti>();
    bare->SetActive(false);
    // Ending at once, without switching the object on, keeps a caller that waits on it from
    // hanging.
    EXPECT_EQ(RunToEnd(nothing->PlayWhileEnd()), 0);
    EXPECT_FALSE(bare->activeSelf());
}

}  // namespace
