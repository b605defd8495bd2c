/*
 * Brings up the title, result and failure screens in the order their parts depend on: layout
 * types, messages, the fade cover, the two dialogs, then the pack whose screens are rented and
 * initialized. Tests drive the screens through taps and frames, and read the outcome from the live
 * record, the saved file, the event stream or the widgets shown. The clock, connectivity, log sink
 * and attribution state are global, so SetUp puts them in a known state.
 */
#pragma once
// The title, result and failure screens in a headless pack as the main part builds it: the coin
// overlay, the ad presenter and the review prompt beside them, the common and error dialogs loaded
// as the logo part loads them, and the colour cover of the fades.
#include <gtest/gtest.h>

#include <string>

#include "ScreenPackFixture.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_Common.h"
#include "dialogs/Menu_Error.h"
#include "framework/fade/Fade.h"
#include "framework/fade/FadeLayoutTypes.h"
#include "framework/fade/FadeManager.h"
#include "framework/menu/MenuManager.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/DateTime.h"
#include "platform/device/Connectivity.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/coin/Menu_CoinEffect.h"
#include "screens/ScreensLayoutTypes.h"
#include "screens/result/Menu_LevelFailed.h"
#include "screens/result/Menu_Result.h"
#include "screens/title/Menu_Title.h"
#include "services/attribution/AdjustApp.h"

// The screen pointers are set only when SetUp gets through. A fatal failure there makes gtest skip
// the test body, though TearDown still runs.
class LevelScreenFixture : public ScreenPackFixture {
protected:
    // 2026-12-24 12:00 local.
    static constexpr std::int64_t kNow = 639'337'104'000'000'000;

    void SetUp() override {
        ScreenPackFixture::SetUp();
        hd::Log::SetSink([](hd::eLogLevel, std::string_view, std::string_view) {});
        // The value counts ticks of 100 ns from the year 1: divided by 864,000,000,000 ticks a day
        // it gives 739973.5 days, the half being noon. A fixed clock keeps results from depending
        // on the day the test runs.
        hd::DateTime::SetFixedNowTicks(kNow);
        hd::Connectivity::SetOffline(false);
        AdjustApp::ResetRun();
        // Layout types must be known before the loader builds a layout that uses them, so both
        // registrations come ahead of the cover and the pack.
        RegisterScreensLayoutTypes();
        NUK::RegisterFadeLayoutTypes();
        NUK::MessageManager* messages = NUK::MessageManager::instance();
        messages->LoadAll();
        // LoadAll only starts the loading; the routine has to run to its end before the dialogs
        // and screens are set up.
        RunToEnd(messages->waitLoading());
        hd::GameObject* cover = hd::LayoutLoader::Instantiate("layouts/Fade.json");
        ASSERT_NE(cover, nullptr);
        NUK::FadeManager::instance()->AddFade(NUK::FadeManager::eFadeType::Color,
                                              cover->GetComponent<NUK::Fade>());
        // For each dialog the load must end before Get can find the menu by name, and only then
        // can its Initialize routine run.
        for (const char* name : {"Canvas_Common", "Canvas_Error"}) {
            RunToEnd(NUK::MenuManager::instance()->Load("AssetBundles/InApp/Part/Logo", name));
            RunToEnd(NUK::MenuManager::instance()->Get<NUK::MenuBase>(name)->Initialize());
        }
        BuildPack({"layouts/Canvas_Ads.json", "layouts/Canvas_AppReview.json", "layouts/Canvas_Coin.json",
                   "layouts/Canvas_CoinEffect.json", "layouts/Canvas_LevelFailed.json",
                   "layouts/Canvas_Result.json", "layouts/Canvas_Title.json"});
        // The first three are rented for their presence beside the screens, so their pointers are
        // dropped. Canvas_Ads is in the pack too but is not rented here.
        RentInitialized<NUK::MenuBase>("Canvas_AppReview");
        RentInitialized<Menu_Coin>("Canvas_Coin");
        RentInitialized<Menu_CoinEffect>("Canvas_CoinEffect");
        failed = RentInitialized<Menu_LevelFailed>("Canvas_LevelFailed");
        result = RentInitialized<Menu_Result>("Canvas_Result");
        title = RentInitialized<Menu_Title>("Canvas_Title");
        ASSERT_TRUE(failed && result && title);
        Record().OnLoaded();
        // Set on the record in memory, after OnLoaded, so that each test starts with the policy
        // already agreed to.
        Record().isAgreePolicy = true;
    }
    // These settings are static and outlive the fixture object, so they are put back here to keep
    // them from reaching the next test.
    void TearDown() override {
        hd::Connectivity::SetOffline(false);
        hd::DateTime::SetFixedNowTicks(0);
        hd::Log::SetSink(nullptr);
        ScreenPackFixture::TearDown();
    }

    // Gives the live record by reference, so a test can change it as well as read it.
    static SystemSaveData& Record() { return SaveDataHolder::instance()->system_data; }
    /// The progress record as its file holds it.
    static SystemSaveData Saved() {
        // Reads into a fresh record, so values held only in memory cannot show up. A failed load
        // fails the test but still returns this record.
        SystemSaveData saved;
        EXPECT_EQ(SaveDataBase::LoadNow("system", saved), SaveDataBase::eResult::Success);
        return saved;
    }
    static Menu_Common* Common() { return NUK::MenuManager::instance()->Get<Menu_Common>("Canvas_Common"); }
    static Menu_Error* Error() { return NUK::MenuManager::instance()->Get<Menu_Error>("Canvas_Error"); }
    /// Frames until the menu is open, settled and takes input (at most `limit`); whether it did.
    bool UntilSettled(const NUK::MenuBase* menu, int limit = 900) {
        for (int n = 0; n < limit; ++n) {
            // An opening menu may already count as open, hence the separate checks. They come
            // before the frame, so a menu that has settled already returns true with no frame
            // passed.
            if (menu->isOpen() && !menu->isOpening() && !menu->IsBlockInput()) return true;
            Frame();
        }
        return false;
    }
    /// Taps the widget and lets two frames pass.
    void Tap(const NUK::MenuBase* menu, const std::string& path) {
        // The tap is scripted for the next frame, so the first of the two frames delivers it and
        // the second gives the screen time to react.
        TapNextFrame(menu->gameObject(), path);
        Frame(2);
    }
    int Count(std::string_view kind, std::string_view key, const nlohmann::json& value) {
        int n = 0;
        // An event without the key reads as null, so it matches only when `value` is null itself.
        // Each comparison adds 0 or 1.
        for (const auto& e : Events(kind)) n += e.value(std::string(key), nlohmann::json()) == value;
        return n;
    }
    bool Shown(const NUK::MenuBase* menu, const char* path) const {
        hd::Transform* t = menu->transform()->Find(path);
        // An inactive parent hides the widget too, and a path that finds nothing also gives false,
        // so a mistyped path looks the same as a hidden widget.
        return t && t->gameObject()->activeInHierarchy();
    }

    Menu_Title* title = nullptr;
    Menu_Result* result = nullptr;
    Menu_LevelFailed* failed = nullptr;
};
