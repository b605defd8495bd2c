#pragma once
// Window tests of a booted game: a script that starts once the title has first opened, with the
// waits such scripts use.
#include <functional>
#include <string>
#include <utility>

#include "ScreenWait.h"
#include "WindowScript.h"
#include "platform/core/GameObject.h"
#include "screens/title/Menu_Title.h"

/// A new object `name` running `script` on the title once it has first opened; the run quits after
/// `timeout_seconds` of real time whatever happens.
inline WindowScript* AddTitleScript(const std::string& name, std::function<NUK::Routine(Menu_Title*)> script,
                                    float timeout_seconds) {
    return hd::GameObject::Create(name)->AddComponent<WindowScript>(
        [script = std::move(script)] { return script(Menu_Title::Rent()); }, timeout_seconds,
        [] {
            const Menu_Title* title = Menu_Title::Rent();
            return title && title->isOpen();
        });
}
