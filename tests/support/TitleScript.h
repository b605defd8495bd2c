#pragma once
// Window tests of a booted game: a script that starts once the title has first opened, with the
// waits such scripts use. The run quits after `timeout_seconds` of real time whatever happens.
#include <functional>
#include <utility>

#include "ScreenWait.h"
#include "framework/menu/MenuBase.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "screens/title/Menu_Title.h"

class TitleScript final : public hd::ComponentT<TitleScript> {
public:
    using Script = std::function<NUK::Routine(Menu_Title*)>;
    TitleScript(Script script, float timeout_seconds) : _script(std::move(script)), _timeout(timeout_seconds) {}

    void Update() override {
        if (hd::Time::realtimeSinceStartup() > _timeout) hd::Application::current()->Quit();
        if (_started) return;
        Menu_Title* title = Menu_Title::Rent();
        if (!title || !title->isOpen()) return;
        _started = true;
        NUK::Co::Run(_script(title), NUK::Co::eType::Update, gameObject());
    }

private:
    Script _script;
    float _timeout;
    bool _started = false;
};
