// The title's upgrade panel and skin button as a player meets them: the panel's buttons buy through
// the title one level a tap, the level-2 hint goes away, and after the skin list the panel shows
// what the coins left still afford.
#include <gtest/gtest.h>

#include <string>

#include "ShopFixture.h"
#include "framework/routine/Co.h"
#include "framework/tween/TweenUtility.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/coin/Menu_CoinEffect.h"
#include "rewards/skin/Menu_SkinList.h"
#include "screens/ScreensLayoutTypes.h"
#include "screens/parameter/Item_Parameter.h"
#include "screens/parameter/Item_ParameterButton.h"
#include "screens/parameter/Menu_LevelUpDialog.h"
#include "screens/title/Menu_Title.h"

namespace {

// Checks the title together with its upgrade panel, the skin list and the level-up dialog, all
// built from the layout files and small test tables. SetUp loads the tables, builds the pack, and
// rents the coin screens and dialogs before the title. The tests set the coins, open the title,
// tap by widget path and step frames until the purchase or the closing list is done. They then
// compare the record with what the panel's buttons show, since both have to agree after coins are
// spent anywhere.
class TitleShopTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        RegisterScreensLayoutTypes();
        // Skin 1 is worn from the start; skin 2 costs 550.
        std::map<std::string, std::string> tables = ThreeLevelParameterTables();
        // Added to the three-level upgrade tables; the 550 is chosen so that 600 coins pay for the
        // skin but leave too little for an upgrade.
        tables["skin"] = R"({"skin":[{"id":1,"reward_as":1,"resource_id":1,"release_count":0},
                                     {"id":2,"reward_as":1,"resource_id":2,"release_count":550}]})";
        LoadTables(tables);
        BuildPack({"layouts/Canvas_Ads.json", "layouts/Canvas_Coin.json", "layouts/Canvas_CoinEffect.json",
                   "layouts/Item_Confetti.json", "layouts/Canvas_LevelUpDialog.json", "layouts/Canvas_SkinList.json",
                   "layouts/SkinListBackGround.json", "anim/rigs/skin/Skin_01.json", "anim/rigs/skin/Skin_02.json",
                   "layouts/Canvas_Title.json"});
        LoadErrorDialog();
        RentInitialized<Menu_Coin>(Menu_Coin::kFileName);
        RentInitialized<Menu_CoinEffect>(Menu_CoinEffect::kFileName);
        RentInitialized<Menu_LevelUpDialog>(Menu_LevelUpDialog::kFileName);
        list = RentInitialized<Menu_SkinList>(Menu_SkinList::kFileName);
        title = RentInitialized<Menu_Title>(Menu_Title::kFileName);
        ASSERT_TRUE(list && title);
        ASSERT_NE(title->itemParameter(), nullptr) << "the panel is the title's child \"Parameter\"";
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        ASSERT_TRUE(errors().empty()) << errors().front();
        // Stage 2 with speed level 1 is the state in which both the panel and the upgrade hint are
        // shown.
        Record().stage = 2;
    }
    void OpenTitle() {
        RunToEnd(title->Open(false));
        Settle(title);
    }
    Item_ParameterButton* Speed() const { return title->itemParameter()->Button(eParameter::Speed); }
    // Lit means that the button's enable animation is playing, which the panel runs while the
    // level can be paid with coins.
    bool SpeedLit() const {
        return NUK::TweenUtility::IsPlaying(NUK::TweenUtility::GetTweens(Speed()->gameObject(), "", true), "enable");
    }
    bool HintShown() const {
        return title->transform()->Find("UpgradeHint")->gameObject()->activeInHierarchy();
    }

    Menu_SkinList* list = nullptr;
    Menu_Title* title = nullptr;
};

TEST_F(TitleShopTest, EachTapOnThePanelBuysOneLevelThroughTheTitleAndTheHintGoes) {
    Record().setCoinNum(1000);
    OpenTitle();
    ASSERT_TRUE(title->transform()->Find("Parameter")->gameObject()->activeInHierarchy()) << "shown from level 2";
    ASSERT_TRUE(HintShown()) << "level 2 with speed level 1 shows the first-upgrade hint";
    EXPECT_EQ(Speed()->level(), 1);
    EXPECT_TRUE(SpeedLit());

    Tap(title->gameObject(), "Parameter/Speed");
    EXPECT_FALSE(HintShown());
    // Taps while the purchase plays out add nothing.
    for (int i = 0; i < 3; ++i) Tap(title->gameObject(), "Parameter/Speed");
    // Waits for the purchase to play out, with a limit so that one that never ends fails the
    // checks below and does not hang.
    for (int n = 0; n < 300 && title->itemParameter()->isPurchasing(); ++n) Frame();
    EXPECT_EQ(Record().speed_level, 2);
    // 1000 - 100: the three extra taps neither cost anything nor logged a second purchase.
    EXPECT_EQ(Record().coinNum(), 900);
    EXPECT_EQ(Events("purchase").size(), 1u);

    Frame(10);
    Tap(title->gameObject(), "Parameter/Power");
    for (int n = 0; n < 300 && title->itemParameter()->isPurchasing(); ++n) Frame();
    EXPECT_EQ(Record().power_level, 2);
    EXPECT_EQ(Record().coinNum(), 800);
    EXPECT_EQ(Events("purchase").size(), 2u);
    EXPECT_EQ(Speed()->level(), 2);
    // The price follows the button's own level: speed now asks 200, while power at level 1 was
    // still sold for 100.
    EXPECT_EQ(Speed()->cost(), 200);
}

TEST_F(TitleShopTest, AfterTheSkinListThePanelShowsWhatTheCoinsLeftAfford) {
    Record().setCoinNum(600);
    OpenTitle();
    ASSERT_TRUE(Speed()->isLevelUp());
    ASSERT_TRUE(SpeedLit());

    Tap(title->gameObject(), "Top/SkinButton");
    Settle(list);
    // The item is selected first, because OnClickBuy takes no id and acts on the selection.
    list->OnClickSkinItem(2);
    Frame();
    list->OnClickBuy();
    Frame(5);
    ASSERT_EQ(Record().chara_skinId, 2);
    // 600 - 550 = 50, which is below the 100 for the next speed level.
    ASSERT_EQ(Record().coinNum(), 50);
    Tap(list->gameObject(), "Back");
    // Waits for the title as well as the list, since the panel is brought up to date on the way
    // back to the title.
    for (int n = 0; n < 120 && (list->isOpen() || title->isBusy()); ++n) Frame();
    ASSERT_FALSE(list->isOpen());

    EXPECT_FALSE(Speed()->isLevelUp()) << "50 coins do not pay a level of 100";
    EXPECT_FALSE(SpeedLit());
    // The tap now offers the level for a video instead of paying.
    Settle(title);
    Tap(title->gameObject(), "Parameter/Speed");
    auto* dialog = NUK::ResourcePack::instance()->Rent<Menu_LevelUpDialog>(Menu_LevelUpDialog::kFileName);
    for (int n = 0; n < 60 && !dialog->isOpen(); ++n) Frame();
    EXPECT_TRUE(dialog->isOpen());
    // Opening the offer changes nothing yet: coins and level stay as they were.
    EXPECT_EQ(Record().coinNum(), 50);
    EXPECT_EQ(Record().speed_level, 1);
}

}  // namespace
