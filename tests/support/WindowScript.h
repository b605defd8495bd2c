#pragma once
// A window test's script: a routine that pictures and probes the scene as it plays, started once
// the scene is ready for it and linked to its object. The run quits after `timeout_seconds` of
// real time whatever happens, so a loaded machine ends it with a verdict, not the test's timeout.
#include <functional>
#include <utility>

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Time.h"

class WindowScript final : public hd::ComponentT<WindowScript> {
public:
    using Script = std::function<NUK::Routine()>;
    using Ready = std::function<bool()>;
    /// Starts `script` in the first frame `ready` holds; without `ready`, in the first frame.
    WindowScript(Script script, float timeout_seconds, Ready ready = {})
        : _script(std::move(script)), _ready(std::move(ready)), _timeout(timeout_seconds) {}

    void Start() override { TryStart(); }
    void Update() override {
        if (hd::Time::realtimeSinceStartup() > _timeout) hd::Application::current()->Quit();
        TryStart();
    }

private:
    void TryStart() {
        if (_started || (_ready && !_ready())) return;
        _started = true;
        NUK::Co::Run(_script(), NUK::Co::eType::Update, gameObject());
    }

    Script _script;
    Ready _ready;
    float _timeout;
    bool _started = false;
};
