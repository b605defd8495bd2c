/*
 * Plays the chest screen from opening to closing with simulated taps, and checks both the prizes
 * and what the save file holds after each step. A visit runs as a routine started by Open, while
 * the test feeds it taps and waits with frame limits for the screen to settle, a button to be
 * ready or a video to end. Prize selection is also tested directly, by setting which chest skins
 * the progress record owns.
 */
#include <gtest/gtest.h>

#include "../RewardFixture.h"
#include "level/settings/GameConstant.h"
#include "platform/ui/Button.h"
#include "rewards/chest/Item_Chest.h"
#include "rewards/chest/Item_ChestButton.h"
#include "rewards/chest/Menu_Chest.h"

using NUK::Co;
using NUK::Routine;
using eRewardType = Item_PrizeBase::PrizeData::eRewardType;
using eBottomButton = Menu_Chest::eBottomButton;

namespace {

// The skin ids that chests can hold. The tests mark them as owned or missing to steer which prize
// comes out best.
constexpr int kPrizeSkins[] = {11, 12, 13, 14, 15, 16};

class MenuChestTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        BuildScreens({"Canvas_Chest"});
        // The screen can be rented only after BuildScreens has put it in the pack.
        chest = Menu_Chest::Rent();
        ASSERT_NE(chest, nullptr);
    }
    /// Owns every chest skin except these.
    void OwnPrizeSkinsBut(std::initializer_list<int> missing) {
        // Sets all six skins, listed ones to missing and the rest to owned, so the result does not
        // depend on an earlier call.
        for (int id : kPrizeSkins)
            Record().FindSkin(id).isOpen = std::find(missing.begin(), missing.end(), id) == missing.end();
    }
    void TapChest(int i) { TapNextFrame(chest->gameObject(), "Window/Chests/Chest" + std::to_string(i)); }
    void TapButton(const char* name) {
        TapNextFrame(chest->gameObject(), std::string("Window/Buttons/") + name);
    }
    /// Frames until the bottom button is shown and usable.
    bool ButtonReady(eBottomButton which) {
        // Being shown is not enough: a tap made while the screen blocks input or the button is not
        // interactable would be lost, and the test would then wait in vain.
        Item_ChestButton* b = chest->bottomButton(which);
        return FrameUntil([&] {
            return b->isShown() && !chest->IsBlockInput() && b->GetComponent<hd::Button>()->interactable();
        });
    }

    Menu_Chest* chest = nullptr;
};

TEST_F(MenuChestTest, TheBestPrizeIsTheFixedFirstSkinsThenAnotherChestSkinThenTheTopCoins) {
    struct Case {
        std::initializer_list<int> missing;
        std::vector<int> best;  // the possible skins; empty: coins
        bool first;
    };
    // With nothing owned the best prize is skin 13 and `first` is set. Otherwise it is the lowest
    // missing skin, except that 15 waits until 16 is owned. With all six owned, coins take its
    // place.
    const Case cases[] = {{{11, 12, 13, 14, 15, 16}, {13}, true},
                          {{11, 12, 14}, {11}, false},
                          {{15, 16}, {16}, false},  // skin 15 is kept for last
                          {{15}, {15}, false},
                          {{}, {}, false}};
    for (const Case& c : cases) {
        OwnPrizeSkinsBut(c.missing);
        bool first = false;
        const auto prizes = Menu_Chest::FillPrizes(first);
        ASSERT_EQ(prizes.size(), 3u);
        EXPECT_EQ(first, c.first);
        if (c.best.empty()) {
            EXPECT_EQ(prizes[0].type, eRewardType::Coin);
            // The last entry of the coin list is the top amount.
            EXPECT_EQ(prizes[0].count, GameConstant::settings().ChestGetCoin.back());
        } else {
            EXPECT_EQ(prizes[0].type, eRewardType::Skin);
            // For a skin prize `count` carries the skin id, for a coin prize the amount.
            EXPECT_EQ(prizes[0].count, c.best[0]);
        }
        const auto& coins = GameConstant::settings().ChestGetCoin;
        // Only the best prize can be a skin. The other two pay amounts taken from the coin list.
        for (int i : {1, 2}) {
            EXPECT_EQ(prizes[static_cast<std::size_t>(i)].type, eRewardType::Coin);
            EXPECT_NE(std::find(coins.begin(), coins.end(), prizes[static_cast<std::size_t>(i)].count),
                      coins.end());
        }
    }
}

TEST_F(MenuChestTest, WithoutTheFullKeysThereIsNoVisit) {
    Record().setRareCoinNum(0);
    // The routine has to end by itself here, as no tap is sent that could finish a visit.
    RunToEnd(chest->Open());
    EXPECT_FALSE(chest->isOpen());
}

TEST_F(MenuChestTest, AVisitOpensAChestPerKeyRefillsByVideoAndWritesEveryPrizeAtOnce) {
    Record().setRareCoinNum(GameConstant::settings().MaxRareCoinNum);
    Record().setCoinNum(0);
    // Started without waiting for its end, because the visit goes on only while the test taps. The
    // handle later shows that it has finished.
    Routine visit = Co::Run(chest->Open());
    ASSERT_TRUE(Settled(chest));
    // The first chest a player ever opens holds the first chest skin, whichever it is.
    TapChest(2);
    // Two frames let the first tap be taken up, so the second arrives while that chest is still
    // opening.
    Frame(2);
    TapChest(0);  // the same turn: refused
    ASSERT_TRUE(ButtonReady(eBottomButton::Get));
    ASSERT_EQ(chest->openedPrizes().size(), 1u);
    EXPECT_EQ(chest->openedPrizes()[0], (Item_PrizeBase::PrizeData{13, eRewardType::Skin, 0}));
    EXPECT_TRUE(chest->chest(2)->isOpened());
    EXPECT_FALSE(chest->chest(0)->isOpened());
    // Read back from disk, so these checks show what a restart would find and not just the record
    // in memory.
    SystemSaveData stored = Saved();
    EXPECT_TRUE(stored.FindSkin(13).isOpen);
    // The skin just won is also put on.
    EXPECT_EQ(stored.chara_skinId, 13);
    EXPECT_EQ(stored.rareCoinNum(), 0) << "the key is spent in the same write";

    // A video refills the keys, written at once; the next chest pays coins, written at once.
    TapButton("Get");
    ASSERT_TRUE(FrameUntil(VideoPlaying));
    // Waits for both the end of the clip and the key, so the save is not read before the refill
    // has been made.
    ASSERT_TRUE(FrameUntil([&] { return !VideoPlaying() && Record().rareCoinNum() == 1; }));
    EXPECT_EQ(Saved().rareCoinNum(), 1);
    ASSERT_TRUE(Settled(chest));
    TapChest(0);
    ASSERT_TRUE(ButtonReady(eBottomButton::Get));
    ASSERT_EQ(chest->openedPrizes().size(), 2u);
    // The balance began at 0, so the saved coins must equal the sum of the coin prizes so far. The
    // skin from the first chest adds nothing.
    int coins = 0;
    for (const auto& p : chest->openedPrizes()) coins += p.type == eRewardType::Coin ? p.count : 0;
    EXPECT_EQ(Saved().coinNum(), coins);

    TapButton("Get");
    ASSERT_TRUE(FrameUntil(VideoPlaying));
    ASSERT_TRUE(FrameUntil([&] { return !VideoPlaying(); }));
    ASSERT_TRUE(Settled(chest));
    TapChest(1);
    // After three chests only Next is offered.
    ASSERT_TRUE(ButtonReady(eBottomButton::Next));
    EXPECT_FALSE(chest->bottomButton(eBottomButton::Get)->isShown());
    // All three prizes have been handed out, so nothing is left to draw and no further video is
    // offered.
    EXPECT_TRUE(chest->lotteryData().empty());
    // One event for each chest opened.
    ASSERT_EQ(Events("chest").size(), 3u);
    TapButton("Next");
    ASSERT_TRUE(FrameUntil([&] { return !Co::IsRun(visit); }));
    EXPECT_FALSE(chest->isOpen());
}

TEST_F(MenuChestTest, NoThanksOrAMissedVideoEndsTheVisit) {
    // Both ways out must leave the saved keys at 0: declining the video, and asking for it without
    // a connection.
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline);
        // Connectivity is static state, so a pass starts online whatever the one before it left
        // behind.
        hd::Connectivity::SetOffline(false);
        Record().setRareCoinNum(1);
        Routine visit = Co::Run(chest->Open());
        ASSERT_TRUE(Settled(chest));
        TapChest(1);
        ASSERT_TRUE(ButtonReady(eBottomButton::NoThanks));
        if (offline) {
            // The connection drops only after the chest has been opened, so it is the request for
            // a video that fails and brings up the error dialog. Closing that dialog ends the
            // visit without a refill.
            hd::Connectivity::SetOffline(true);
            TapButton("Get");
            DismissError();
        } else {
            TapButton("NoThanks");
        }
        ASSERT_TRUE(FrameUntil([&] { return !Co::IsRun(visit); }));
        EXPECT_EQ(Saved().rareCoinNum(), 0);
    }
}

TEST_F(MenuChestTest, WithOneChestSkinOwnedTheSecondChestHoldsTheBestPrize) {
    // Owning 13 means this is no longer the first chest skin, so the rule that the first chest
    // holds the best prize does not apply.
    OwnPrizeSkinsBut({11, 12, 14, 15, 16});  // 13 only
    Record().setRareCoinNum(1);
    Routine visit = Co::Run(chest->Open());
    ASSERT_TRUE(Settled(chest));
    TapChest(0);
    ASSERT_TRUE(ButtonReady(eBottomButton::Get));
    // The first chest pays coins, and the best prize waits for the second, behind a video.
    EXPECT_EQ(chest->openedPrizes()[0].type, eRewardType::Coin);
    TapButton("Get");
    ASSERT_TRUE(FrameUntil(VideoPlaying));
    ASSERT_TRUE(FrameUntil([&] { return !VideoPlaying(); }));
    ASSERT_TRUE(Settled(chest));
    TapChest(1);
    ASSERT_TRUE(ButtonReady(eBottomButton::Get));
    // Skin 11 is the lowest one missing, in line with the prize table tested above.
    EXPECT_EQ(chest->openedPrizes()[1], (Item_PrizeBase::PrizeData{11, eRewardType::Skin, 0}));
    EXPECT_TRUE(Saved().FindSkin(11).isOpen);
    TapButton("NoThanks");
    (void)visit;
}

}  // namespace
