#pragma once
// The reward screens on a headless scene as the main part has them: the shipped master data, the
// ads presenter, the coin counter with its flying coins and the confetti in the pack, the error
// dialog loaded, a welcome-back record, saves in a scratch folder read back from disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScreenPackFixture.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataBase.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_Error.h"
#include "framework/menu/MenuManager.h"
#include "framework/routine/Co.h"
#include "platform/content/ResourceTree.h"
#include "platform/core/DateTime.h"
#include "platform/device/Connectivity.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/ads/VrelAdvertisementDataHandler.h"

class RewardFixture : public ScreenPackFixture {
protected:
    /// Local ticks of a fixed "now": 2026-06-01 12:00.
    static constexpr std::int64_t kNow = 639'159'120'000'000'000;
    static constexpr std::int64_t kMinute = hd::DateTime::kTicksPerSecond * 60;

    void SetUp() override {
        ScreenPackFixture::SetUp();
        VrelAdvertisementDataHandler::Reset();
        hd::Connectivity::SetOffline(false);
        hd::DateTime::SetFixedNowTicks(kNow);
        MasterDataManager* master = MasterDataManager::instance();
        NUK::Co::Run(master->LoadAll(), NUK::Co::eType::Update, master->gameObject());
        RunToEnd(master->waitLoading());
        RunToEnd(NUK::MenuManager::instance()->Load("AssetBundles/InApp/Part/Logo", "Canvas_Error"));
        error = NUK::MenuManager::instance()->Get<Menu_Error>("Canvas_Error");
        ASSERT_NE(error, nullptr);
        RunToEnd(error->Initialize());
        holder = SaveDataHolder::instance();
        holder->system_data.OnLoaded();
        holder->welcom_data.emplace();
    }
    void TearDown() override {
        ScreenPackFixture::TearDown();
        hd::DateTime::SetFixedNowTicks(0);
        hd::Connectivity::SetOffline(false);
        hd::ResourceTree::SetRoot({});
        VrelAdvertisementDataHandler::Reset();
        std::filesystem::remove_all(_tree);
    }

    /// The pack with the shared overlays and these screens, each initialised as the main part does.
    void BuildScreens(const std::vector<std::string>& screens) {
        std::vector<std::string> templates = {"layouts/Canvas_Ads.json", "layouts/Canvas_Coin.json",
                                              "layouts/Canvas_CoinEffect.json", "layouts/Item_Confetti.json"};
        for (const std::string& s : screens) templates.push_back("layouts/" + s + ".json");
        BuildPack(templates);
        for (const char* name : {"Canvas_Coin", "Canvas_CoinEffect"}) RentInitialized<NUK::MenuBase>(name);
        for (const std::string& s : screens) RentInitialized<NUK::MenuBase>(s);
    }
    /// Merges a table given as JSON text into the loaded one, as an update of the data would.
    template <class T>
    void MergeTable(const std::string& json) {
        _tree = std::filesystem::temp_directory_path() / ("reward_tree_" + std::to_string(::getpid()));
        const auto folder = _tree / "AssetBundles/InApp/Parameter";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "merged.json") << json;
        hd::ResourceTree::SetRoot(_tree.string());
        MasterDataManager* master = MasterDataManager::instance();
        master->Load<T>("merged", true);
        RunToEnd(master->waitLoading());
        hd::ResourceTree::SetRoot({});
    }
    /// The progress record as its file holds it now (what a start after a kill would find).
    static SystemSaveData Saved() {
        SystemSaveData stored;
        EXPECT_EQ(SaveDataBase::LoadNow("system", stored), SaveDataBase::eResult::Success);
        return stored;
    }
    static WelcomeBackSaveData SavedWelcome() {
        WelcomeBackSaveData stored;
        EXPECT_EQ(SaveDataBase::LoadNow("welcome", stored), SaveDataBase::eResult::Success);
        return stored;
    }
    SystemSaveData& Record() { return holder->system_data; }
    /// Frames until `done` holds (at most `limit`); whether it did.
    template <class F>
    bool FrameUntil(F done, int limit = 900) {
        for (int n = 0; n < limit && !done(); ++n) Frame();
        return done();
    }
    /// Frames until the menu is open, settled and takes input.
    bool Settled(const NUK::MenuBase* menu, int limit = 300) {
        return FrameUntil([menu] { return menu->isOpen() && !menu->isOpening() && !menu->IsBlockInput(); },
                          limit);
    }
    /// Frames until the rewarded clip is up.
    static bool VideoPlaying() {
        return LocalAdNetwork::IsAvailable() &&
               LocalAdNetwork::instance()->video() == LocalAdNetwork::eVideo::Rewarded;
    }
    /// Dismisses the error dialog once it has settled, as a player would.
    void DismissError() {
        ASSERT_TRUE(Settled(error));
        TapNextFrame(error->gameObject(), "Window/OK");
        ASSERT_TRUE(FrameUntil([this] { return !error->isOpen(); }, 120));
    }

    SaveDataHolder* holder = nullptr;
    Menu_Error* error = nullptr;

private:
    std::filesystem::path _tree;
};
