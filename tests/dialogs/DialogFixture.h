#pragma once
// A headless scene with the shipped dialog layouts, scripted input reaching the event system as
// a player's would, and saves in a scratch folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SceneFixture.h"
#include "dialogs/DialogLayoutTypes.h"
#include "framework/fade/FadeLayoutTypes.h"
#include "framework/menu/MenuBase.h"
#include "framework/routine/Co.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "platform/app/Screen.h"
#include "platform/content/LayoutLoader.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

class DialogFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        _dir = std::filesystem::temp_directory_path() /
               ("dialogs_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        hd::Paths::SetPersistentDataPath(_dir.string());
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        NUK::RegisterTweenLayoutTypes();
        NUK::RegisterFadeLayoutTypes();
        RegisterDialogLayoutTypes();
        script = std::make_shared<hd::ScriptedInput>();
        hd::Input::AddSource(script);
        hd::Screen::SetSize(1080, 1920);
        hd::GameObject::Create("EventSystem")->AddComponent<hd::EventSystem>();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        std::filesystem::remove_all(_dir);
    }

    /// A closed, initialised instance of a layout file, with its menu component T.
    template <class T>
    T* Load(const std::string& asset_path) {
        hd::LayoutResult layout = hd::LayoutLoader::Load(asset_path);
        EXPECT_TRUE(layout) << layout.error;
        if (!layout) return nullptr;
        layout.root->SetActive(false);
        hd::GameObject* go = hd::Instantiate(*layout.root);
        T* menu = go->GetComponent<T>();
        EXPECT_NE(menu, nullptr);
        if (menu) RunToEnd(menu->Initialize());
        return menu;
    }
    /// Runs the routine until it ends (at most `limit` frames); the frames it took.
    int RunToEnd(NUK::Routine r, int limit = 600) {
        NUK::Co::Run(r);
        int n = 0;
        for (; NUK::Co::IsRun(r) && n < limit; ++n) Frame();
        EXPECT_FALSE(NUK::Co::IsRun(r)) << "still running after " << limit << " frames";
        return n;
    }
    /// Taps the centre of the widget at `path` under `root` in the next frame, through the event system.
    void TapNextFrame(hd::GameObject* root, const std::string& path) {
        hd::Transform* t = root->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        auto* rt = dynamic_cast<hd::RectTransform*>(t);
        ASSERT_NE(rt, nullptr);
        const auto corners = rt->GetWorldCorners();
        const hd::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        script->Tap(hd::Time::frameCount(), centre);
    }
    void PressBackNextFrame() { PressKeyNextFrame(hd::eKeyCode::Escape); }
    void PressKeyNextFrame(hd::eKeyCode key) { script->KeyPress(hd::Time::frameCount(), key); }

    std::shared_ptr<hd::ScriptedInput> script;

private:
    std::filesystem::path _dir;
};
