#pragma once
// A headless scene for screens and dialogs: the shipped assets, saves in a scratch folder of the
// test's own, the layout types of the menus, dialogs and services, pointer input reaching the event
// system, and every event of the stream recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "dialogs/DialogLayoutTypes.h"
#include "framework/cipher/Aes.h"
#include "framework/menu/MenuLayoutTypes.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "platform/app/EventLog.h"
#include "platform/app/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "services/ServicesLayoutTypes.h"

class MenuSceneFixture : public SceneFixture {
protected:
    /// `folder_prefix` names the scratch folder's kind ("screens", "services").
    explicit MenuSceneFixture(std::string folder_prefix) : _prefix(std::move(folder_prefix)) {}

    void SetUp() override {
        SceneFixture::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = std::filesystem::temp_directory_path() / (_prefix + "_" + info->test_suite_name() + "_" +
                                                         info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        hd::Paths::SetPersistentDataPath(_dir.string());
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        NUK::Aes::Unload();
        NUK::RegisterTweenLayoutTypes();
        NUK::RegisterMenuLayoutTypes();
        RegisterDialogLayoutTypes();
        RegisterServicesLayoutTypes();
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
    const std::filesystem::path& dir() const { return _dir; }

    std::shared_ptr<hd::ScriptedInput> script;

private:
    std::string _prefix;
    std::filesystem::path _dir;
};
