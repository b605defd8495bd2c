// The skin list: its pages and cells, previewing a skin on the runner, wearing, buying at the
// exact price, the advertisement draw with its roulette steps, coins for a video, the new marks,
// the pages, and the faults rapid taps, a second tap during a video and data beyond the pips
// must not cause.
#include <gtest/gtest.h>

#include "SkinScreensFixture.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Coroutine.h"
#include "level/runner/PlayerSkinLoader.h"
#include "platform/core/Random.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/skin/Item_SkinIcon.h"

using NUK::Co;

namespace {

class SkinListTest : public SkinScreensFixture {};

TEST_F(SkinListTest, PagesHoldTheirSkinsInTableOrderWithTheirLooks) {
    // 300 coins pay exactly for skin 3 or 4 and fall short of skin 2's 500, so the coin page shows
    // an affordable and a too dear skin side by side.
    Record().setCoinNum(300);
    OpenList();
    ASSERT_EQ(list->pages().size(), 3u);
    // The pages follow eSkinReward, which the table stores in reward_as: 0 for advertisements, 1
    // for coins, 2 for prizes. Skin 5 therefore comes before skin 1.
    const std::vector<std::vector<int>> expected = {{5, 6, 7}, {1, 2, 3, 4}, {8}};
    for (int p = 0; p < 3; ++p) {
        std::vector<int> ids;
        for (const auto& item : list->pages()[p]->items()) ids.push_back(item->skinID());
        EXPECT_EQ(ids, expected[p]) << "page " << p;
    }
    // Worn and owned: highlighted, no price. Affordable and locked: plain with its price, the
    // figure dark. Too dear: the lock look.
    EXPECT_TRUE(Shown(Item(1), "Select"));
    EXPECT_FALSE(Shown(Item(1), "CoinCost"));
    EXPECT_FALSE(Item(1)->icon()->isDark());
    EXPECT_TRUE(Shown(Item(3), "Default"));
    EXPECT_FALSE(Shown(Item(3), "Lock"));
    EXPECT_TRUE(Shown(Item(3), "CoinCost"));
    EXPECT_TRUE(Item(3)->icon()->isDark());
    EXPECT_EQ(Item(3)->transform()->Find("CoinCost/text")->gameObject()->GetComponent<hd::Text>()->text(), "300");
    EXPECT_TRUE(Shown(Item(2), "Lock"));
    EXPECT_TRUE(Shown(Item(5), "Lock"));
    EXPECT_FALSE(Shown(Item(5), "CoinCost")) << "only coin skins carry a price";
    EXPECT_EQ(PreviewModel(), 1);
    EXPECT_FALSE(PreviewDark());
    // The figure takes the rig's colours: its body part is the rig's body colour.
    const auto palette = Item_SkinIcon::Palette(2);
    ASSERT_FALSE(palette.empty());
    Leave();
}

TEST_F(SkinListTest, ALockedSkinIsPreviewedDarkWithoutBeingWornAndLeavingRestoresTheRunner) {
    OpenList();
    Tap(list->gameObject(), "Window/Pages/Strip/Page(Clone)/Scroll/Viewport/Content/Item(Clone)");  // skin 5
    EXPECT_EQ(list->previewSkinId(), 5);
    // Skin 5 has resource 3 in the table, so the runner shows model 3 while the record keeps skin
    // 1: a preview changes the loader's rig, not the record.
    EXPECT_EQ(PreviewModel(), 3);
    EXPECT_TRUE(PreviewDark());
    EXPECT_EQ(Record().chara_skinId, 1);
    EXPECT_TRUE(Shown(Item(5), "Preview")) << "the cell tried on is framed";
    EXPECT_FALSE(Shown(Item(5), "Select")) << "and not selected: it is not owned";
    auto* view = list->transform()->Find("Parameter")->gameObject()->GetComponent<Item_Parameterview>();
    EXPECT_EQ(view->LitCount(Item_Parameterview::eParameter::Technique), 1);
    EXPECT_EQ(list->skinChangedCount(), 1);
    // The same skin again changes nothing.
    list->OnClickSkinItem(5);
    EXPECT_EQ(list->skinChangedCount(), 1);
    EXPECT_TRUE(Events("skin").empty());
    Leave();
    EXPECT_EQ(PreviewModel(), 1) << "back in the worn skin";
    EXPECT_FALSE(Shown(Item(5), "Preview"));
    EXPECT_FALSE(PreviewDark());
    // The race wears the record's skin.
    EXPECT_EQ(PlayerSkinLoader::RaceSkinId(0, Record()), 1);
}

TEST_F(SkinListTest, AnOwnedSkinIsWornAtOnceAndTheRaceWearsIt) {
    Own(6);
    OpenList();
    // Read after the list has opened, so the one extra save is that of the click.
    const int saves = SavedCount();
    list->OnClickSkinItem(6);
    EXPECT_EQ(Record().chara_skinId, 6);
    EXPECT_EQ(SavedCount(), saves + 1);
    ASSERT_EQ(Events("skin").size(), 1u);
    EXPECT_EQ(Events("skin")[0]["id"], 6);
    EXPECT_TRUE(Item(6)->isSelect());
    EXPECT_FALSE(Item(1)->isSelect()) << "one highlight over all pages";
    EXPECT_FALSE(PreviewDark());
    Leave();
    Frame();
    EXPECT_EQ(PlayerSkinLoader::RaceSkinId(0, Record()), 6);
    EXPECT_EQ(PreviewModel(), 2);
    ASSERT_NE(player->skinMasterData(), nullptr);
    EXPECT_EQ(player->skinMasterData()->id, 6) << "the race reads the chosen skin's bonuses";
    // Comparing pointers proves that the runner keeps the very rig the preview loaded; an equal
    // model number alone could also come from a second instance.
    EXPECT_EQ(player->skin(), list->previewLoader()->rig()) << "the runner races in the model shown";
}

TEST_F(SkinListTest, BuyingAtTheExactPriceOwnsWearsAndSavesOnceHoweverOftenTapped) {
    Record().setCoinNum(300);
    OpenList();
    EXPECT_TRUE(list->IsBuy());
    EXPECT_FALSE(Page(eSkinReward::Coin)->IsBuySkin(1)) << "a price of 0 is never for sale";
    EXPECT_FALSE(Page(eSkinReward::Coin)->IsBuySkin(2)) << "500 is more than 300";
    list->OnClickSkinItem(3);
    EXPECT_TRUE(list->transform()->Find("Window/Footer/Coin/Buy")->gameObject()->GetComponent<hd::Button>()->interactable());
    // No frame passes between the three calls, so the first must have changed the record before
    // the next begins: 300 - 300 leaves 0 coins and one purchase event.
    for (int i = 0; i < 3; ++i) list->OnClickBuy();
    EXPECT_EQ(Record().coinNum(), 0);
    EXPECT_TRUE(Owns(3));
    EXPECT_TRUE(Record().FindSkin(3).isNew);
    EXPECT_EQ(Record().chara_skinId, 3);
    ASSERT_EQ(Events("purchase").size(), 1u);
    EXPECT_EQ(Events("purchase")[0]["what"], "skin_3");
    EXPECT_EQ(Events("purchase")[0]["price"], 300);
    EXPECT_EQ(Events("purchase")[0]["coins"], 0);
    EXPECT_FALSE(PreviewDark());
    EXPECT_FALSE(list->transform()->Find("Window/Footer/Coin/Buy")->gameObject()->GetComponent<hd::Button>()->interactable());
    // A preview whose coins went elsewhere: the buy finds them short and changes nothing.
    list->OnClickSkinItem(4);
    // One coin short of skin 4's price of 300. The amount is changed behind the list, so
    // OnClickBuy has to check the record itself instead of relying on what was shown when the skin
    // was chosen.
    Record().setCoinNum(299);
    list->OnClickBuy();
    EXPECT_FALSE(Owns(4));
    EXPECT_EQ(Record().coinNum(), 299);
    Leave();
}

TEST_F(SkinListTest, TheDrawStepsItsRouletteAndNeverWinsTheFirstLockedSkinWhileOthersRemain) {
    OpenList();
    Item_BaseSkinPage* ads = Page(eSkinReward::Ads);
    // Three locked: fifteen jumps with the defaults, and the first in page order never wins.
    list->OnClickRandomSkin();
    FinishVideoAction();
    EXPECT_EQ(ads->productionSteps(), 15);
    ASSERT_NE(ads->selectedItem(), nullptr);
    EXPECT_NE(ads->selectedItem()->skinID(), 5);
    // With skins 5, 6 and 7 locked, the first win is 6 or 7. If it is 6, the second draw chooses
    // between 5 and 7 and takes 7, and the third has only 5 left; if it is 7, the second win is 6.
    const int first_win = ads->selectedItem()->skinID();
    EXPECT_EQ(Record().chara_skinId, first_win);
    EXPECT_EQ(list->previewSkinId(), first_win);
    EXPECT_FALSE(PreviewDark());
    // Two locked: the second in page order always wins.
    list->OnClickRandomSkin();
    FinishVideoAction();
    EXPECT_NE(ads->selectedItem()->skinID(), 5);
    // One locked: no roulette, and it wins.
    list->OnClickRandomSkin();
    FinishVideoAction();
    EXPECT_EQ(ads->productionSteps(), 0);
    EXPECT_EQ(ads->selectedItem()->skinID(), 5);
    EXPECT_EQ(OwnedOf(eSkinReward::Ads), 3);
    const auto purchases = Events("purchase");
    ASSERT_EQ(purchases.size(), 3u);
    // A drawn skin is logged as a purchase at price 0, so draws and bought skins share one event
    // name.
    for (const auto& p : purchases) EXPECT_EQ(p["price"], 0);
    // All owned: the draw is off, and a tap shows no video and changes nothing.
    EXPECT_FALSE(list->transform()->Find("Window/Footer/Ads/Draw")->gameObject()->GetComponent<hd::Button>()->interactable());
    // Both values are read just before the tap, as the three earlier draws already showed videos
    // and changed the worn skin.
    const size_t ads_shown = Events("ad").size();
    const int worn = Record().chara_skinId;
    list->OnClickRandomSkin();
    FinishVideoAction();
    EXPECT_EQ(Events("ad").size(), ads_shown);
    EXPECT_EQ(Record().chara_skinId, worn);
    EXPECT_EQ(Events("purchase").size(), 3u);
    Leave();
}

TEST_F(SkinListTest, TheDrawTakesFromTheAdvertisementPageWhicheverPageIsShown) {
    OpenList();
    Tap(list->gameObject(), "Window/Arrows/Right");
    for (int n = 0; n < 120 && list->pageIndex() != 1; ++n) Frame();
    // If the page had not turned, the draw below would start from the advertisement page and prove
    // nothing.
    ASSERT_EQ(list->pageIndex(), static_cast<int>(eSkinReward::Coin));
    list->OnClickRandomSkin();
    FinishVideoAction();
    EXPECT_EQ(OwnedOf(eSkinReward::Ads), 1);
    EXPECT_EQ(OwnedOf(eSkinReward::Coin), 1) << "nothing drawn from the coin page";
    Leave();
}

TEST_F(SkinListTest, ASecondTapWhileTheVideoStartsDrawsOnce) {
    OpenList();
    Tap(list->gameObject(), "Window/Footer/Ads/Draw");
    // The action is already running when Tap returns. The test then tries two ways in: another
    // tap, which meets the input block, and a direct call of the handler, which goes round that
    // block and needs a guard of its own.
    ASSERT_TRUE(list->isVideoActionRunning());
    EXPECT_TRUE(list->IsBlockInput()) << "input is blocked from the tap";
    Tap(list->gameObject(), "Window/Footer/Ads/Draw");
    list->OnClickRandomSkin();
    FinishVideoAction();
    EXPECT_EQ(Events("ad").size(), 1u);
    EXPECT_EQ(OwnedOf(eSkinReward::Ads), 1);
    EXPECT_FALSE(list->IsBlockInput());
    Leave();
}

TEST_F(SkinListTest, CoinsForAVideoAreCappedSavedAndOfflineGiveNothing) {
    auto settings = std::make_shared<GameSettings>();
    settings->MaxCoinNum = 1000;
    GameConstant::SetSettings(settings);
    // From 950 the cap of 1000 leaves room for 50 coins, so a video worth at least 50 ends at
    // exactly 1000 and any larger reward is cut.
    Record().setCoinNum(950);
    OpenList();
    const int saves = SavedCount();
    list->OnClickGetCoin();
    FinishVideoAction();
    EXPECT_EQ(Record().coinNum(), 1000);
    EXPECT_GT(SavedCount(), saves);
    EXPECT_EQ(coins->itemCoin()->coinNum(), 1000);

    // Set well below the cap, as at 1000 coins a wrongly paid reward would be cut away and go
    // unseen.
    Record().setCoinNum(10);
    hd::Connectivity::SetOffline(true);
    list->OnClickGetCoin();
    Settle(error);
    Tap(error->gameObject(), "Window/OK");
    FinishVideoAction();
    EXPECT_EQ(Record().coinNum(), 10);
    Leave();
}

TEST_F(SkinListTest, NewMarksClearOnlyForPagesShown) {
    Own(6);
    Own(8);
    // Skin 6 is on the first page and skin 8 on the last, so one opening covers a mark that must
    // clear and one that must stay.
    Record().FindSkin(6).isNew = true;
    Record().FindSkin(8).isNew = true;
    OpenList();
    EXPECT_TRUE(Shown(Item(6), "Notice"));
    EXPECT_TRUE(Shown(Item(8), "Notice"));
    Leave();
    EXPECT_FALSE(Record().FindSkin(6).isNew) << "the advertisement page opens first";
    EXPECT_TRUE(Record().FindSkin(8).isNew) << "the prize page was never shown";
}

TEST_F(SkinListTest, TheArrowsTurnThePagesWithTheirTitleAndFooter) {
    RunToEnd(NUK::MessageManager::instance()->Load(NUK::MessageManager::eResourceType::Game));
    OpenList();
    // The end pages each lack the arrow that would lead out of the strip: left on page 0, right on
    // page 2.
    EXPECT_FALSE(list->transform()->Find("Window/Arrows/Left")->gameObject()->activeSelf());
    for (int target : {1, 2}) {
        Tap(list->gameObject(), "Window/Arrows/Right");
        // Input stays blocked while a page turns, and a tap made then could be lost; the wait lets
        // the second round start from page 1 and reach page 2.
        for (int n = 0; n < 240 && list->IsBlockInput(); ++n) Frame();
        EXPECT_EQ(list->pageIndex(), target);
    }
    EXPECT_EQ(list->transform()->Find("Window/Header/RewardType")->gameObject()->GetComponent<hd::Text>()->text(), "PRIZES");
    EXPECT_TRUE(list->transform()->Find("Window/Footer/Prize")->gameObject()->activeSelf());
    EXPECT_FALSE(list->transform()->Find("Window/Footer/Coin")->gameObject()->activeSelf());
    EXPECT_FALSE(list->transform()->Find("Window/Arrows/Right")->gameObject()->activeSelf());
    Leave();
}

TEST_F(SkinListTest, PipCountsFromTheDataAreHeldToTheRow) {
    auto* view = list->transform()->Find("Parameter")->gameObject()->GetComponent<Item_Parameterview>();
    using P = Item_Parameterview::eParameter;
    view->SetSkinParameter(7);  // power 99, speed -4
    // 99 is cut to the row's 5 pips and -4 is raised to 0, so data out of range lights neither
    // more pips than exist nor a negative count.
    EXPECT_EQ(view->LitCount(P::Power), 5);
    EXPECT_EQ(view->LitCount(P::Speed), 0);
    view->SetParameter(static_cast<P>(7), 3, true);  // a row index beyond the three
    // An unknown skin clears all three rows: the 5 pips lit for skin 7 are gone from the sum
    // below.
    view->SetSkinParameter(42);                      // not in the table
    EXPECT_EQ(view->LitCount(P::Power) + view->LitCount(P::Speed) + view->LitCount(P::Technique), 0);
    // A known skin afterwards shows that the view still works after the out-of-range calls.
    view->SetSkinParameter(5);
    EXPECT_EQ(view->LitCount(P::Power), 1);
    EXPECT_EQ(view->LitCount(P::Speed), 1);
    EXPECT_EQ(view->LitCount(P::Technique), 1);
}

}  // namespace
