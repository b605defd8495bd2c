#pragma once
// A headless scene a player's input reaches: scripted pointer and key input through the event
// system, the dialog and tween layout types, routines run to their end, and a first start's data
// folder of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "SceneFixture.h"
#include "ScratchDataFolder.h"
#include "WidgetTap.h"
#include "dialogs/DialogLayoutTypes.h"
#include "framework/menu/MenuLayoutTypes.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "platform/app/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/EventSystem.h"

class InputSceneFixture : public SceneFixture {
protected:
    struct Setting {
        std::string folder_kind;  ///< starts the data folder's name
        int screen_width = 540;
        int screen_height = 960;
        int routine_frames = 900;  ///< RunToEnd's limit unless a test gives one
    };
    explicit InputSceneFixture(Setting setting) : _setting(std::move(setting)) {}

    void SetUp() override {
        SceneFixture::SetUp();
        _data.emplace(_setting.folder_kind);
        NUK::RegisterTweenLayoutTypes();
        NUK::RegisterMenuLayoutTypes();
        RegisterDialogLayoutTypes();
        script = std::make_shared<hd::ScriptedInput>();
        hd::Input::AddSource(script);
        hd::Screen::SetSize(_setting.screen_width, _setting.screen_height);
        hd::GameObject::Create("EventSystem")->AddComponent<hd::EventSystem>();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        hd::Input::RemoveSource(script);
        _data.reset();
    }

    /// Runs the routine until it ends (at most `limit` frames); the frames it took.
    int RunToEnd(NUK::Routine r, std::optional<int> limit = std::nullopt) {
        const int frames = limit.value_or(_setting.routine_frames);
        NUK::Co::Run(r);
        int n = 0;
        for (; NUK::Co::IsRun(r) && n < frames; ++n) Frame();
        EXPECT_FALSE(NUK::Co::IsRun(r)) << "still running after " << frames << " frames";
        return n;
    }
    /// Taps the centre of the widget at `path` under `root` in the next frame, through the event system.
    void TapNextFrame(hd::GameObject* root, const std::string& path) {
        TapWidgetNextFrame(*script, root, path);
    }
    void PressBackNextFrame() { PressKeyNextFrame(hd::eKeyCode::Escape); }
    void PressKeyNextFrame(hd::eKeyCode key) { script->KeyPress(hd::Time::frameCount(), key); }
    const std::filesystem::path& dir() const { return _data->path(); }

    std::shared_ptr<hd::ScriptedInput> script;

private:
    Setting _setting;
    std::optional<ScratchDataFolder> _data;
};
