#pragma once
// A headless scene with a resource pack of shipped screen layouts, as the boot builds it: saves in
// a scratch folder, pointer input reaching the event system, and every event of the stream recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "dialogs/DialogLayoutTypes.h"
#include "framework/cipher/Aes.h"
#include "framework/menu/MenuBase.h"
#include "framework/menu/MenuLayoutTypes.h"
#include "framework/menu/ResourcePack.h"
#include "framework/menu/ResourceScene.h"
#include "framework/message/MessageLayoutTypes.h"
#include "framework/routine/Co.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "platform/app/EventLog.h"
#include "platform/app/Screen.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "rewards/RewardsLayoutTypes.h"
#include "services/ServicesLayoutTypes.h"

class ScreenPackFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir =
            std::filesystem::temp_directory_path() / (std::string("screens_") + info->test_suite_name() +
                                                      "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        hd::Paths::SetPersistentDataPath(_dir.string());
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        NUK::Aes::Unload();
        NUK::RegisterTweenLayoutTypes();
        NUK::RegisterMenuLayoutTypes();
        NUK::RegisterMessageLayoutTypes();
        RegisterDialogLayoutTypes();
        RegisterServicesLayoutTypes();
        RegisterRewardsLayoutTypes();
        events().clear();
        hd::EventLog::SetWatcher([](const nlohmann::ordered_json& line) { events().push_back(line); });
        script = std::make_shared<hd::ScriptedInput>();
        hd::Input::AddSource(script);
        hd::Screen::SetSize(540, 960);
        hd::GameObject::Create("EventSystem")->AddComponent<hd::EventSystem>();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        hd::Input::RemoveSource(script);
        hd::EventLog::SetWatcher(nullptr);
        std::filesystem::remove_all(_dir);
    }

    /// The pack of these layouts (one instance each), as scenes/resource.json lists screens.
    NUK::ResourcePack* BuildPack(const std::vector<std::string>& templates) {
        nlohmann::json pools = nlohmann::json::array();
        for (const std::string& t : templates)
            pools.push_back({{"template", t}, {"multiInstance", false}, {"instances", 1}});
        return NUK::ResourceScene::Build(nlohmann::json{{"pools", pools}}.dump(), "test pack");
    }
    /// The menu T of the pack under `name`, initialised as the main part does.
    template <class T>
    T* RentInitialized(std::string_view name) {
        T* menu = NUK::ResourcePack::instance()->Rent<T>(name);
        EXPECT_NE(menu, nullptr) << name;
        if (menu) RunToEnd(menu->Initialize());
        return menu;
    }

    static std::vector<nlohmann::ordered_json>& events() {
        static std::vector<nlohmann::ordered_json> all;
        return all;
    }
    /// The recorded events of one kind, in order.
    static std::vector<nlohmann::ordered_json> Events(std::string_view kind) {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : events())
            if (e.value("event", "") == kind) out.push_back(e);
        return out;
    }
    /// Runs the routine until it ends (at most `limit` frames); the frames it took.
    int RunToEnd(NUK::Routine r, int limit = 900) {
        NUK::Co::Run(r);
        int n = 0;
        for (; NUK::Co::IsRun(r) && n < limit; ++n) Frame();
        EXPECT_FALSE(NUK::Co::IsRun(r)) << "still running after " << limit << " frames";
        return n;
    }
    /// Taps the centre of the widget at `path` under `root` in the next frame.
    void TapNextFrame(hd::GameObject* root, const std::string& path) {
        auto* rt = dynamic_cast<hd::RectTransform*>(root->transform()->Find(path));
        ASSERT_NE(rt, nullptr) << path;
        const auto corners = rt->GetWorldCorners();
        script->Tap(hd::Time::frameCount(),
                    {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    }

    std::shared_ptr<hd::ScriptedInput> script;

private:
    std::filesystem::path _dir;
};
