#pragma once
// A headless scene for the services: the shipped assets, saves in a scratch folder, the error
// dialog loaded as the boot loads it, pointer input reaching the event system, and every event
// of the stream recorded.
#include <filesystem>
#include <string>

#include "MenuSceneFixture.h"
#include "dialogs/Menu_Error.h"
#include "framework/menu/MenuManager.h"
#include "platform/content/ResourceTree.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/device/Connectivity.h"
#include "platform/io/Files.h"
#include "services/ads/VrelAdvertisementDataHandler.h"
#include "services/attribution/AdjustApp.h"

class ServicesFixture : public MenuSceneFixture {
protected:
    ServicesFixture() : MenuSceneFixture("services") {}

    void SetUp() override {
        MenuSceneFixture::SetUp();
        VrelAdvertisementDataHandler::Reset();
        AdjustApp::ResetRun();
        hd::Connectivity::SetOffline(false);
        hd::Log::SetSink([](hd::eLogLevel, std::string_view, std::string_view) {});
    }
    void TearDown() override {
        MenuSceneFixture::TearDown();
        hd::Log::SetSink(nullptr);
        hd::ResourceTree::SetRoot({});
        hd::Files::SetSystemCalls(nullptr);
        hd::Connectivity::SetOffline(false);
        hd::DateTime::SetFixedNowTicks(0);
        VrelAdvertisementDataHandler::Reset();
        AdjustApp::ResetRun();
    }

    /// The error dialog, loaded from the logo bundle into the menu manager as at start.
    Menu_Error* LoadErrorDialog() {
        RunToEnd(NUK::MenuManager::instance()->Load("AssetBundles/InApp/Part/Logo", "Canvas_Error"));
        Menu_Error* error = NUK::MenuManager::instance()->Get<Menu_Error>("Canvas_Error");
        if (error) RunToEnd(error->Initialize());
        return error;
    }
    /// A resource tree of its own holding only this advertising configuration text (none when
    /// `text` is empty).
    void UseConfiguration(const std::string& text) {
        const auto tree = dir() / "tree";
        std::filesystem::create_directories(tree / "VREL");
        if (!text.empty()) {
            EXPECT_TRUE(hd::Files::WriteAtomic((tree / "VREL/VrelAdvertisementData.json").string(),
                                               hd::AsBytes(text)));
        }
        hd::ResourceTree::SetRoot(tree.string());
    }
};
