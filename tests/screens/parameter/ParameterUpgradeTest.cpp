// The title's upgrade panel: each button's level, effect and price, the affordable and top-level
// looks, buying with coins, the level for a video when the coins fall short, and the faults a
// stale panel, a dialog closed another way, rapid taps and a failed save must not cause.
#include <gtest/gtest.h>

#include <string>

#include "ShopFixture.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/coin/Menu_CoinEffect.h"
#include "screens/ScreensLayoutTypes.h"
#include "screens/parameter/Item_Parameter.h"
#include "screens/parameter/Item_ParameterButton.h"
#include "screens/parameter/Menu_LevelUpDialog.h"

using NUK::Co;
using NUK::Routine;
using eResult = Menu_LevelUpDialog::eDialogResult;

namespace {

// Hosts the upgrade panel in a title canvas, with the dialogs built as separate screens. Tests set
// levels and coins in the shared record, call SetUpPanel so the buttons take them in, then tap and
// run frames until the purchase is over.
class ParameterUpgradeTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        RegisterScreensLayoutTypes();
        // These tables fix the levels and prices that the tests count on: 100 for the first
        // upgrade of speed, 200 for the second and 3 as the top level.
        LoadTables(ThreeLevelParameterTables());
        BuildPack({"layouts/Canvas_Ads.json", "layouts/Canvas_LevelUpDialog.json", "layouts/Canvas_Coin.json",
                   "layouts/Canvas_CoinEffect.json"});
        error = LoadErrorDialog();
        dialog = RentInitialized<Menu_LevelUpDialog>(Menu_LevelUpDialog::kFileName);
        coins = RentInitialized<Menu_Coin>(Menu_Coin::kFileName);
        // Only needs to exist for the purchase to use, so no pointer is kept.
        RentInitialized<Menu_CoinEffect>(Menu_CoinEffect::kFileName);
        hd::LayoutResult host = hd::LayoutLoader::LoadFromText(
            R"({"name":"Canvas_Title","components":[{"type":"Canvas","sortingOrder":10},
                {"type":"CanvasScaler","scaleMode":"ScaleWithScreenSize","referenceResolution":[1080,1920],"matchWidthOrHeight":0.5}],
                "children":[{"name":"Panel","prefab":"layouts/Item_Parameter.json"}]})",
            "layouts/TitleHost.json");
        ASSERT_TRUE(host) << host.error;
        title = hd::Instantiate(*host.root);
        panel = title->transform()->Find("Panel")->gameObject()->GetComponent<Item_Parameter>();
        ASSERT_NE(panel, nullptr);
        panel->Initialize();
        ASSERT_EQ(panel->buttons().size(), 3u);
        ASSERT_TRUE(dialog && coins && error);
        ASSERT_TRUE(errors().empty()) << errors().front();
        Frame();  // the canvas lays its rects out
    }
    Item_ParameterButton* Speed() const { return panel->Button(eParameter::Speed); }
    static std::string TextAt(Item_ParameterButton* b, const char* path) {
        auto* text = hd::BindChild<hd::Text>(b->gameObject(), path);
        // A missing child gives a text that matches no expected value, so the test fails with a
        // readable message instead of crashing.
        return text ? text->text() : "<none>";
    }
    static bool Shown(Item_ParameterButton* b, const char* path) {
        return b->transform()->Find(path)->gameObject()->activeSelf();
    }
    /// The button's affordable highlight is playing.
    static bool Lit(Item_ParameterButton* b) {
        // Judged by the running tween named enable, not by colour or visibility.
        return NUK::TweenUtility::IsPlaying(NUK::TweenUtility::GetTweens(b->gameObject(), "", true), "enable");
    }
    void SetUpPanel(int coin_num) {
        // The coins go in before SetUp, because the buttons decide then what is affordable.
        // Changing the coins later without SetUp leaves the old look, which the stale panel test
        // relies on.
        Record().setCoinNum(coin_num);
        panel->SetUp();
    }
    /// Taps the speed button as a finger would and runs the frame.
    void TapSpeed() { Tap(title, "Panel/Speed"); }
    /// Taps a dialog button once the dialog has settled.
    void TapDialog(const char* path) {
        // A dialog still animating may not take the tap, so it is left to settle first.
        Settle(dialog);
        Tap(dialog->gameObject(), path);
    }
    void FinishPurchase() {
        // The limit keeps a purchase that never ends from hanging the run. The ASSERT after it
        // leaves only this helper; the calling test goes on with the failure recorded.
        for (int n = 0; n < 600 && panel->isPurchasing(); ++n) Frame();
        ASSERT_FALSE(panel->isPurchasing());
    }
    std::vector<nlohmann::ordered_json> Purchases() const { return Events("purchase"); }

    Menu_Error* error = nullptr;
    Menu_LevelUpDialog* dialog = nullptr;
    Menu_Coin* coins = nullptr;
    hd::GameObject* title = nullptr;
    Item_Parameter* panel = nullptr;
};

TEST_F(ParameterUpgradeTest, ButtonsShowLevelEffectPriceAndTheAffordableAndTopLooks) {
    struct Case {
        int level, coins;
        bool affordable, interactable, max;
        const char* level_text;
        const char* value_text;
        const char* cost_text;
    };
    const Case cases[] = {
        {1, 100, true, true, false, "Lv1", "×1%", "100"},  // coins equal to the price buy it
        {1, 99, false, true, false, "Lv1", "×1%", "100"},  // short by one: still tappable (the dialog)
        {2, 199, false, true, false, "Lv2", "×3%", "200"},
        {3, 9999, false, false, true, "Lv3", "×5%", "0"},  // the top level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level_text + std::string(" with ") + std::to_string(c.coins));
        // The level is written before SetUpPanel, since the texts and looks are worked out from
        // the record at that moment.
        Record().speed_level = c.level;
        SetUpPanel(c.coins);
        Item_ParameterButton* b = Speed();
        EXPECT_EQ(b->isLevelUp(), c.affordable);
        EXPECT_EQ(Lit(b), c.affordable);
        EXPECT_EQ(b->button()->interactable(), c.interactable);
        EXPECT_EQ(b->IsLevelMax(), c.max);
        EXPECT_EQ(Shown(b, "Cost"), !c.max);
        EXPECT_EQ(Shown(b, "Max"), c.max);
        EXPECT_EQ(TextAt(b, "Level"), c.level_text);
        EXPECT_EQ(TextAt(b, "Value"), c.value_text);
        EXPECT_EQ(TextAt(b, "Cost/Text"), c.cost_text);
    }
    EXPECT_EQ(Item_ParameterButton::MaxLevel(eParameter::Speed), 3);
    // Showing the panel alone must not record a choice; the field changes only with a purchase, as
    // the next test shows.
    EXPECT_EQ(Record().prev_parameter_type, eParameter::None);
}

TEST_F(ParameterUpgradeTest, BuyingWithTheExactPriceSavesAtOnceAndDimsWhatIsNoLongerAffordable) {
    SetUpPanel(100);
    ASSERT_TRUE(Lit(panel->Button(eParameter::Power))) << "power was affordable with the old total";
    // Taken after the set-up, so that the difference counts only the save made by the tap.
    const int saves = SavedCount();
    TapSpeed();
    // Paid, raised, saved and reported in the click's frame, before any animation.
    EXPECT_EQ(Record().coinNum(), 0);
    EXPECT_EQ(Record().speed_level, 2);
    EXPECT_EQ(SavedCount(), saves + 1);
    ASSERT_EQ(Purchases().size(), 1u);
    EXPECT_EQ(Purchases()[0]["what"], "speed");
    EXPECT_EQ(Purchases()[0]["price"], 100);
    // The event carries the total after paying: 100 - 100 = 0.
    EXPECT_EQ(Purchases()[0]["coins"], 0);
    FinishPurchase();
    EXPECT_EQ(TextAt(Speed(), "Level"), "Lv2");
    EXPECT_EQ(TextAt(Speed(), "Cost/Text"), "200");
    // The purchase refreshes the whole panel, not just the tapped button, so the others lose their
    // highlight at 0 coins.
    EXPECT_FALSE(Lit(panel->Button(eParameter::Power)));
    EXPECT_FALSE(Lit(panel->Button(eParameter::Technique)));
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(Record().prev_parameter_type, eParameter::Speed);
    // The top level: nothing more to buy, whatever the coins.
    Record().speed_level = 3;
    SetUpPanel(5000);
    // The routine is run directly because the button is not interactable at the top level, so a
    // tap would not reach the routine's own check.
    RunToEnd(Speed()->LevelUp());
    EXPECT_EQ(Record().speed_level, 3);
    EXPECT_EQ(Record().coinNum(), 5000);
}

TEST_F(ParameterUpgradeTest, ShortOfCoinsTheDialogDeclinesForNothingAndAWatchedVideoGivesTheLevel) {
    // One coin short of the price of 100, so the tap opens the dialog instead of buying.
    SetUpPanel(99);
    TapSpeed();
    TapDialog("Window/Buttons/Cancel");
    FinishPurchase();
    EXPECT_EQ(dialog->result, eResult::No);
    EXPECT_EQ(Record().speed_level, 1);
    EXPECT_EQ(Record().coinNum(), 99);
    EXPECT_TRUE(Purchases().empty());

    TapSpeed();
    TapDialog("Window/Buttons/Video");
    EXPECT_TRUE(dialog->isWatching());
    FinishPurchase();
    EXPECT_EQ(dialog->result, eResult::AddReward);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(Record().speed_level, 2);
    EXPECT_EQ(Record().coinNum(), 99) << "a level for a video costs nothing";
    ASSERT_EQ(Purchases().size(), 1u);
    // The level is still reported as a purchase, with a price of 0 to mark the video.
    EXPECT_EQ(Purchases()[0]["price"], 0);
}

TEST_F(ParameterUpgradeTest, ADialogLeftWithoutAWatchedVideoGrantsNothing) {
    SetUpPanel(50);
    // Closed from outside (as a screen change would) or the video left early offline.
    TapSpeed();
    Settle(dialog);
    RunToEnd(dialog->Close());
    FinishPurchase();
    // None means closed without an answer, as opposed to No from the Cancel button; neither grants
    // a level.
    EXPECT_EQ(dialog->result, eResult::None);
    EXPECT_EQ(Record().speed_level, 1);

    hd::Connectivity::SetOffline(true);
    TapSpeed();
    TapDialog("Window/Buttons/Video");
    Settle(error);
    EXPECT_TRUE(dialog->isOpen()) << "offline the offer stays behind the error";
    Tap(error->gameObject(), "Window/OK");
    // The dialog counts as watching until the error is dismissed and the attempt has ended, so
    // Cancel is tapped only after that.
    for (int n = 0; n < 60 && dialog->isWatching(); ++n) Frame();
    TapDialog("Window/Buttons/Cancel");
    FinishPurchase();
    EXPECT_EQ(Record().speed_level, 1);
    EXPECT_EQ(Record().coinNum(), 50);
    EXPECT_TRUE(Purchases().empty());
}

TEST_F(ParameterUpgradeTest, AStalePanelNeverPaysFromCoinsNoLongerThere) {
    SetUpPanel(150);
    ASSERT_TRUE(Speed()->isLevelUp());
    // The skin list spent coins; the panel still shows speed as affordable.
    Record().setCoinNum(60);
    TapSpeed();
    EXPECT_GE(Record().coinNum(), 0);
    // The tap checks the coins in the record again. Trusting the highlight would take 100 from 60.
    EXPECT_EQ(Record().coinNum(), 60);
    EXPECT_EQ(Record().speed_level, 1);
    EXPECT_TRUE(dialog->isOpen()) << "short of coins the tap offers the video instead";
    TapDialog("Window/Buttons/Cancel");
    FinishPurchase();
    EXPECT_TRUE(Purchases().empty());
}

TEST_F(ParameterUpgradeTest, RapidTapsBuyOnce) {
    SetUpPanel(300);
    // 300 coins would pay for both upgrades, 100 + 200, so a second purchase slipping through
    // would show as level 3 and 0 coins.
    for (int i = 0; i < 4; ++i) TapSpeed();
    FinishPurchase();
    EXPECT_EQ(Record().speed_level, 2);
    EXPECT_EQ(Record().coinNum(), 200);
    EXPECT_EQ(Purchases().size(), 1u);
    // Two purchases started in one frame from code: the second is refused while the first runs.
    EXPECT_TRUE(panel->StartPurchase(eParameter::Power));
    EXPECT_FALSE(panel->StartPurchase(eParameter::Technique));
    FinishPurchase();
    EXPECT_EQ(Record().power_level, 2);
    EXPECT_EQ(Record().technique_level, 1);
}

TEST_F(ParameterUpgradeTest, APurchaseWhoseSaveFailsKeepsCoinsAndLevelTogetherAndIsReported) {
    SetUpPanel(100);
    // Saves are broken only after the set-up, so the failure falls on the save made by the
    // purchase.
    BreakSaves();
    TapSpeed();
    // The failed save does not undo the purchase in memory: the coins stay spent and the level
    // stays raised, so neither changes without the other.
    EXPECT_EQ(Record().coinNum(), 0);
    EXPECT_EQ(Record().speed_level, 2);
    ASSERT_FALSE(Events("save").empty());
    EXPECT_EQ(Events("save").back()["result"], "Failed");
    ASSERT_EQ(Purchases().size(), 1u);
    bool reported = false;
    // Other errors may be logged as well, so the whole list is searched for the one that names the
    // purchase.
    for (const std::string& e : errors()) reported = reported || e.find("speed is bought") != std::string::npos;
    EXPECT_TRUE(reported) << "the failed save is logged with what was bought";
    // Lets the purchase routine finish even though the save failed, and so shows that the panel is
    // not left locked.
    FinishPurchase();
}

}  // namespace
