/*
 * Checks when the gift screen appears, what it gives and how it is left. A test sets the stage in
 * the record, opens the screen, waits until it settles, then taps a button and steps frames until
 * the next button or the close shows the result. The first gift is free; later ones ask for a
 * video, and turning one down gives nothing. Prizes are compared with the saved files once
 * NextButton appears, so they must be written before the player leaves.
 */
#include <gtest/gtest.h>

#include "../RewardFixture.h"
#include "level/settings/GameConstant.h"
#include "rewards/gift/Menu_GiftBox.h"

using NUK::Co;
using NUK::Routine;
using eBottomButton = Menu_GiftBox::eBottomButton;

namespace {

constexpr int kVideoSkins[] = {17, 18, 19, 20, 21, 22, 23, 24};

class MenuGiftBoxTest : public RewardFixture {
protected:
    void SetUp() override {
        RewardFixture::SetUp();
        BuildScreens({"Canvas_GiftBox"});
        gift = Menu_GiftBox::Rent();
        ASSERT_NE(gift, nullptr);
    }
    void Tap(const char* button) {
        TapNextFrame(gift->gameObject(), std::string("Window/Buttons/") + button);
    }

    Menu_GiftBox* gift = nullptr;
};

TEST_F(MenuGiftBoxTest, GiftsComeOnLevelOneFiveNineAndEveryFourthAfter) {
    std::vector<int> gift_levels;
    // The expected list matches stage % 4 == 1, which also leaves out stage 0.
    for (int stage = 0; stage <= 30; ++stage)
        if (Menu_GiftBox::CheckTiming(stage)) gift_levels.push_back(stage);
    EXPECT_EQ(gift_levels, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29}));
    Record().stage = 6;
    RunToEnd(gift->Open());
    EXPECT_FALSE(gift->isOpen());
}

TEST_F(MenuGiftBoxTest, TheFirstGiftIsFreeCoinsWithoutADeclineAndIsWrittenAtOnce) {
    Record().stage = 1;
    Record().setCoinNum(10);
    RunToEnd(gift->Open());
    ASSERT_TRUE(Settled(gift));
    EXPECT_TRUE(gift->isButtonShown(eBottomButton::GetFirst));
    EXPECT_FALSE(gift->isButtonShown(eBottomButton::Get));
    // Three seconds pass the two after which the decline button Next would show for a video gift.
    Simulate(3.0);
    EXPECT_FALSE(gift->isButtonShown(eBottomButton::Next));
    Tap("GetFirst");
    // NextButton leads on after a prize and is not the same button as Next, which declines one.
    ASSERT_TRUE(FrameUntil([&] { return gift->isButtonShown(eBottomButton::NextButton); }));
    const int first = GameConstant::settings().FirstGiftCoin;
    EXPECT_EQ(Saved().coinNum(), 10 + first);
    EXPECT_EQ(Events("gift").back()["prize"], "coin:" + std::to_string(first));
    EXPECT_TRUE(Events("ad").empty() || Events("ad").back()["kind"] == "BannerSmall")
        << "no video for the first gift";
    ASSERT_TRUE(Settled(gift));
    Tap("NextButton");
    ASSERT_TRUE(FrameUntil([&] { return !gift->isOpen(); }));
}

TEST_F(MenuGiftBoxTest, AVideoGiftIsALockedVideoSkinWhileAnyIsLeftThenCoins) {
    Record().stage = 5;
    Co::Run(gift->Open());
    ASSERT_TRUE(Settled(gift));
    Tap("Get");
    ASSERT_TRUE(FrameUntil([&] { return gift->isButtonShown(eBottomButton::NextButton); }));
    // count holds the skin id for a skin prize and the number of coins for a coin prize.
    const int skin = gift->prize().count;
    EXPECT_EQ(gift->prize().type, Item_PrizeBase::PrizeData::eRewardType::Skin);
    EXPECT_NE(std::find(std::begin(kVideoSkins), std::end(kVideoSkins), skin), std::end(kVideoSkins));
    SystemSaveData stored = Saved();
    EXPECT_TRUE(stored.FindSkin(skin).isOpen);
    EXPECT_TRUE(stored.FindSkin(skin).isNew);
    EXPECT_EQ(stored.chara_skinId, skin);
    EXPECT_FALSE(gift->isButtonShown(eBottomButton::Next)) << "taken within two seconds: no decline";
    RunToEnd(gift->Close());

    // With the eight video skins open none is left to draw, so the same stage now gives coins; the
    // zeroed purse makes the saved total equal the prize.
    for (int id : kVideoSkins) Record().FindSkin(id).isOpen = true;
    Record().setCoinNum(0);
    Co::Run(gift->Open());
    ASSERT_TRUE(Settled(gift));
    Tap("Get");
    ASSERT_TRUE(FrameUntil([&] { return gift->isButtonShown(eBottomButton::NextButton); }));
    EXPECT_EQ(gift->prize().type, Item_PrizeBase::PrizeData::eRewardType::Coin);
    const auto& coins = GameConstant::settings().GiftGetCoin;
    EXPECT_NE(std::find(coins.begin(), coins.end(), gift->prize().count), coins.end());
    EXPECT_EQ(Saved().coinNum(), gift->prize().count);
}

TEST_F(MenuGiftBoxTest, TheDeclineShowsAfterTwoSecondsAndAMissedVideoGivesNothing) {
    Record().stage = 9;
    Co::Run(gift->Open());
    ASSERT_TRUE(Settled(gift));
    EXPECT_FALSE(gift->isButtonShown(eBottomButton::Next));
    Simulate(2.5);
    EXPECT_TRUE(gift->isButtonShown(eBottomButton::Next));
    Tap("Get");
    ASSERT_TRUE(FrameUntil(VideoPlaying));
    LocalAdNetwork::instance()->CloseVideo();
    ASSERT_TRUE(Settled(gift));
    // A video broken off leaves the offer standing: Get can be tried again, and Next closes the
    // screen without a gift event.
    EXPECT_TRUE(gift->isButtonShown(eBottomButton::Get));
    EXPECT_TRUE(Events("gift").empty());
    Tap("Next");
    ASSERT_TRUE(FrameUntil([&] { return !gift->isOpen(); }));
    EXPECT_TRUE(Events("gift").empty());
}

}  // namespace
