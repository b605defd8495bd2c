#pragma once
// A fresh start of the game on a headless engine, with the frame's input live and, when asked,
// the bot answering the dialogs, or playing, as a player would.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WidgetTap.h"
#include "boot/AutoPlayer.h"
#include "boot/Boot.h"
#include "framework/part/PartManager.h"
#include "platform/app/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"

class BootRun {
public:
    /// With a bot in `mode`, or none.
    explicit BootRun(std::optional<AutoPlayer::eMode> mode) {
        _engine = std::make_unique<hd::Engine>();
        _input = std::make_unique<hd::InputSystem>();
        _engine->AddSystem(_input.get());
        Boot::BuildFirstScene();
        if (mode) bot = hd::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(7u, *mode);
    }
    ~BootRun() {
        if (_script) hd::Input::RemoveSource(_script);
        _engine.reset();
        _input.reset();
    }
    /// Frames until the main part runs, at most `limit`; the frames it took.
    int UntilMain(int limit = 900) {
        int n = 0;
        for (; n < limit && !InMain(); ++n) _engine->StepFrame();
        return n;
    }
    /// Frames until `done`, at most `limit`; whether it came.
    bool FramesUntil(int limit, const std::function<bool()>& done) {
        for (int n = 0; n < limit && !done(); ++n) _engine->StepFrame();
        return done();
    }
    static bool InMain() {
        auto* m = NUK::PartManager::instance();
        return m->currentPart() == NUK::PartDefinitions::ePart::Main && !m->isTransiting();
    }
    hd::Engine& engine() { return *_engine; }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) _engine->StepFrame();
    }
    /// Taps the centre of the widget at `path` under `root` in the next frame, as a player's finger.
    void TapNextFrame(hd::GameObject* root, const std::string& path) {
        if (!_script) {
            _script = std::make_shared<hd::ScriptedInput>();
            hd::Input::AddSource(_script);
        }
        TapWidgetNextFrame(*_script, root, path);
    }

    AutoPlayer* bot = nullptr;

private:
    std::unique_ptr<hd::Engine> _engine;
    std::unique_ptr<hd::InputSystem> _input;
    std::shared_ptr<hd::ScriptedInput> _script;
};
