// The new-skin offer: the cheapest affordable locked coin skin (of equal prices the last), once
// per run, never below stage 2; buying counts the coins at once and closes the offer.
#include <gtest/gtest.h>

#include "SkinScreensFixture.h"
#include "framework/routine/Coroutine.h"

using NUK::Co;

namespace {

class NewSkinOfferTest : public SkinScreensFixture {
protected:
    void SetUp() override {
        SkinScreensFixture::SetUp();
        Record().stage = 5;
        RunToEnd(coins->Open(Menu_Coin::eMode::Coin));
    }
    /// Opens the offer as the result screen does and lets it settle; false when nothing is shown.
    bool OpenOffer() {
        NUK::Routine r = Co::Run(offer->Open(false));
        for (int n = 0; n < 120 && Co::IsRun(r); ++n) Frame();
        if (!offer->isOpen()) return false;
        Settle(offer);
        return true;
    }
    /// Frames until the offer has closed (at most `limit`); the frames it took.
    int WaitClosed(int limit = 120) {
        int n = 0;
        for (; n < limit && offer->isOpen(); ++n) Frame();
        return n;
    }
};

TEST_F(NewSkinOfferTest, OfEqualCheapestPricesTheLastIsOfferedAndBuyingItEndsTheOffer) {
    Record().setCoinNum(300);
    ASSERT_TRUE(OpenOffer());
    ASSERT_TRUE(offer->target());
    EXPECT_EQ(offer->target()->id, 4) << "skins 3 and 4 cost 300; 4 comes last";
    EXPECT_EQ(offer->transform()->Find("Window/Buttons/Get/Face/Price")->gameObject()->GetComponent<hd::Text>()->text(), "300");
    Tap(offer->gameObject(), "Window/Buttons/Get");
    EXPECT_EQ(Record().coinNum(), 0);
    EXPECT_TRUE(Owns(4));
    EXPECT_EQ(Record().chara_skinId, 4);
    ASSERT_EQ(Events("purchase").size(), 1u);
    EXPECT_EQ(Events("purchase")[0]["what"], "skin_4");
    EXPECT_EQ(Events("skin").back()["id"], 4);
    // The count is at once: the offer closes within the count's second and its close.
    EXPECT_LT(WaitClosed(), 60);
    EXPECT_FALSE(offer->isOpen());
    EXPECT_EQ(coins->itemCoin()->coinNum(), 0);
}

TEST_F(NewSkinOfferTest, ADeclinedSkinIsNotOfferedAgainInThisRunAndTheNextCheapestIs) {
    Record().setCoinNum(1000);
    ASSERT_TRUE(OpenOffer());
    EXPECT_EQ(offer->target()->id, 4);
    Tap(offer->gameObject(), "Window/Buttons/Later");
    WaitClosed();
    EXPECT_FALSE(Owns(4));
    EXPECT_EQ(Record().coinNum(), 1000);
    ASSERT_TRUE(OpenOffer());
    EXPECT_EQ(offer->target()->id, 3);
    Tap(offer->gameObject(), "Window/Buttons/Later");
    WaitClosed();
    ASSERT_TRUE(OpenOffer());
    EXPECT_EQ(offer->target()->id, 2);
    Tap(offer->gameObject(), "Window/Buttons/Later");
    WaitClosed();
    EXPECT_FALSE(OpenOffer()) << "every coin skin has been offered once";
    EXPECT_EQ(offer->notificationIds(), (std::vector<int>{4, 3, 2}));
}

TEST_F(NewSkinOfferTest, NothingIsOfferedBelowStageTwoOrWhenNothingIsAffordable) {
    Record().setCoinNum(5000);
    Record().stage = 1;
    EXPECT_FALSE(OpenOffer());
    Record().stage = 2;
    Record().setCoinNum(299);
    EXPECT_FALSE(OpenOffer());
    EXPECT_TRUE(offer->notificationIds().empty());
}

TEST_F(NewSkinOfferTest, CoinsSpentWhileTheOfferIsUpBuyNothingAndTapsBuyOnce) {
    Record().setCoinNum(300);
    ASSERT_TRUE(OpenOffer());
    Record().setCoinNum(100);
    offer->OnClickGet();
    offer->OnClickGet();
    WaitClosed();
    EXPECT_FALSE(Owns(4));
    EXPECT_EQ(Record().coinNum(), 100);
    EXPECT_TRUE(Events("purchase").empty());

    Record().setCoinNum(600);
    ASSERT_TRUE(OpenOffer());
    EXPECT_EQ(offer->target()->id, 3);
    for (int i = 0; i < 3; ++i) offer->OnClickGet();
    WaitClosed();
    EXPECT_EQ(Record().coinNum(), 300);
    EXPECT_EQ(Events("purchase").size(), 1u);
}

}  // namespace
