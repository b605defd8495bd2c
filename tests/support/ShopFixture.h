#pragma once
// The screens that spend coins, headless: a ScreenPackFixture with the master data loaded (the
// shipped tables, or tables a test writes), the progress record's skins as a fresh start has
// them, and the error dialog and advertisement presenter as the boot provides them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ScreenPackFixture.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_Error.h"
#include "framework/menu/MenuManager.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "platform/content/ResourceTree.h"
#include "platform/device/Connectivity.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/ads/VrelAdvertisementDataHandler.h"

class ShopFixture : public ScreenPackFixture {
protected:
    void SetUp() override {
        ScreenPackFixture::SetUp();
        RegisterRunnerLayoutTypes();
        VrelAdvertisementDataHandler::Reset();
        hd::Connectivity::SetOffline(false);
        hd::Log::SetSink([](hd::eLogLevel level, std::string_view tag, std::string_view text) {
            if (level == hd::eLogLevel::Error) errors().push_back(std::string(tag) + ": " + std::string(text));
        });
        errors().clear();
        Record() = SystemSaveData();
        Record().OnLoaded();
    }
    void TearDown() override {
        ScreenPackFixture::TearDown();
        hd::Log::SetSink(nullptr);
        hd::ResourceTree::SetRoot({});
        hd::Connectivity::SetOffline(false);
        VrelAdvertisementDataHandler::Reset();
        if (!_tree.empty()) std::filesystem::remove_all(_tree);
        if (!_blocker.empty()) std::filesystem::remove_all(_blocker);
    }

    static SystemSaveData& Record() { return SaveDataHolder::instance()->system_data; }
    static std::vector<std::string>& errors() {
        static std::vector<std::string> all;
        return all;
    }

    /// Loads every master-data table: the shipped ones, or only `tables` (file name → JSON text).
    void LoadTables(const std::map<std::string, std::string>& tables = {}) {
        if (!tables.empty()) {
            _tree = std::filesystem::temp_directory_path() /
                    ("hd_shop_tables_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(_tree / "AssetBundles/InApp/Parameter");
            for (const auto& [file, text] : tables)
                std::ofstream(_tree / "AssetBundles/InApp/Parameter" / (file + ".json")) << text;
            hd::ResourceTree::SetRoot(_tree.string());
        }
        RunToEnd(MasterDataManager::instance()->LoadAll(), 600);
        hd::ResourceTree::SetRoot({});  // the shipped tree again, for the screens' other content
        errors().clear();  // tables a test leaves out are reported missing
    }
    /// The three parameter tables (file name → JSON text), each of three levels: 1 → 2 costs 100,
    /// 2 → 3 costs 200, 3 is the top.
    static std::map<std::string, std::string> ThreeLevelParameterTables() {
        const std::string rows = R"([{"id":1,"level":1,"value":100,"cost":100,"disp_value":1},)"
                                 R"({"id":2,"level":2,"value":102,"cost":200,"disp_value":3},)"
                                 R"({"id":3,"level":3,"value":104,"cost":0,"disp_value":5}])";
        return {{"parameter_speed", R"({"parameterSpeed":)" + rows + "}"},
                {"parameter_power", R"({"parameterPower":)" + rows + "}"},
                {"parameter_technique", R"({"parameterTechnique":)" + rows + "}"}};
    }
    /// The error dialog, loaded from the logo bundle as at start.
    Menu_Error* LoadErrorDialog() {
        RunToEnd(NUK::MenuManager::instance()->Load("AssetBundles/InApp/Part/Logo", "Canvas_Error"));
        Menu_Error* error = NUK::MenuManager::instance()->Get<Menu_Error>("Canvas_Error");
        if (error) RunToEnd(error->Initialize());
        return error;
    }
    /// Frames until the routine ends, a rewarded clip included (it plays to its end by itself).
    void RunPastVideo(NUK::Routine r) { RunToEnd(r, 60 * static_cast<int>(LocalAdNetwork::kRewardedSeconds + 4)); }
    /// Frames until the menu is open and settled.
    void Settle(NUK::MenuBase* menu, int limit = 120) {
        for (int n = 0; n < limit && (!menu->isOpenWithoutClosing() || menu->IsBlockInput() || menu->isOpening()); ++n) Frame();
        ASSERT_TRUE(menu->isOpenWithoutClosing() && !menu->IsBlockInput());
    }
    /// A finger's tap on the widget at `path` (pressed in the next frame, released and clicked in
    /// the one after), with both frames run.
    void Tap(hd::GameObject* root, const std::string& path) {
        TapNextFrame(root, path);
        Frame();
        Frame();
    }
    /// Owns the skin (as a purchase or a draw leaves it).
    static void Own(int skin_id) {
        SaveData_Skin& s = Record().FindSkin(skin_id);
        s.isOpen = true;
    }
    static bool Owns(int skin_id) {
        for (const SaveData_Skin& s : Record().skinList)
            if (s.id == skin_id) return s.isOpen;
        return false;
    }
    /// The saves reported so far that succeeded.
    static int SavedCount() {
        int n = 0;
        for (const auto& e : Events("save"))
            if (e.value("name", "") == "system" && e.value("result", "") == "Success") ++n;
        return n;
    }
    /// Makes every later save fail: the data folder's path runs through a regular file.
    void BreakSaves() {
        const auto blocker = std::filesystem::temp_directory_path() /
                             ("hd_shop_blocker_" + std::to_string(::getpid()));
        std::ofstream(blocker) << "x";
        hd::Paths::SetPersistentDataPath((blocker / "data").string());
        _blocker = blocker;
    }

private:
    std::filesystem::path _tree;
    std::filesystem::path _blocker;
};
