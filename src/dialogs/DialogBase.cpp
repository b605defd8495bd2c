/*
 * Runs the shared life of a dialog: opening and closing block input around the menu's animation,
 * and routines tied to the dialog's object poll the keys once per pass while it is open. Buttons
 * bound by a derived class are collected in one list, with the default ones also in a second, and
 * the Enter and Space watcher picks its target from these. Buttons should therefore be bound
 * before Open, which starts that watcher only when there are any. Both watchers ignore keys while
 * input is blocked, so a dialog that is animating cannot be answered twice.
 */
#include "dialogs/DialogBase.h"

#include <algorithm>

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

using NUK::Co;
using NUK::Routine;

Routine DialogBase::Open() {
    SetBlockInput(true);
    co_yield MenuBase::Open();
    SetBlockInput(false);
    // One watcher at a time, also when the dialog is opened again the pass it closed.
    if (!_buttons.empty() && !Co::IsRun(_submit_watcher))
        _submit_watcher = Co::Run(WatchSubmitKeys(), Co::eType::Update, gameObject());
}

Routine DialogBase::Close() {
    SetBlockInput(true);
    co_yield MenuBase::Close();
    SetBlockInput(false);
}

void DialogBase::StartClose() {
    Co::Run(Close(), Co::eType::Update, gameObject());
}

void DialogBase::StartBackKeyWatcher(std::function<void()> on_back) {
    Co::Run(WatchBackKey(std::move(on_back)), Co::eType::Update, gameObject());
}

Routine DialogBase::WatchBackKey(std::function<void()> on_back) {
    while (isOpen()) {
        if (!IsBlockInput() && hd::Input::backKeyDown()) {
            // The callback runs before the close starts, so an answer it stores is in place by the
            // time a caller sees the dialog closed.
            if (on_back) on_back();
            StartClose();
            co_return;
        }
        co_yield nullptr;
    }
}

Routine DialogBase::WatchSubmitKeys() {
    while (isOpen()) {
        if (!IsBlockInput() && hd::Input::submitKeyDown() && IsTopmostOpenDialog()) {
            // The loop goes on after a press, because a button need not close the dialog.
            if (hd::Button* button = SubmitTarget()) button->Press();
        }
        co_yield nullptr;
    }
}

bool DialogBase::IsTopmostOpenDialog() const {
    const auto canvases = hd::Canvas::ActiveRootCanvases();
    // The list is walked from its end, where the canvas drawn last stands. Canvases without an
    // open dialog are skipped, so they do not keep the keys from a dialog below them.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        const auto* dialog = (*c)->gameObject()->GetComponent<DialogBase>();
        if (dialog && dialog->isOpen()) return dialog == this;
    }
    return true;
}

hd::Button* DialogBase::SubmitTarget() const {
    const hd::EventSystem* events = hd::EventSystem::current();
    // Enter belongs to an input field while one is being typed into.
    if (events && events->focusedField()) return nullptr;
    auto usable = [](const hd::Ref<hd::Button>& b) {
        return b && b->isActiveAndEnabled() && b->IsInteractable();
    };
    // A selected button counts only when it belongs to this dialog and can be pressed; otherwise
    // the choice falls through to the defaults.
    if (events && events->selected()) {
        auto focused = std::find_if(_buttons.begin(), _buttons.end(), [&](const hd::Ref<hd::Button>& b) {
            return b.get() == events->selected();
        });
        if (focused != _buttons.end() && usable(*focused)) return focused->get();
    }
    auto fallback = std::find_if(_default_buttons.begin(), _default_buttons.end(), usable);
    return fallback != _default_buttons.end() ? fallback->get() : nullptr;
}

bool DialogBase::BindButton(std::string_view path, std::function<void()> handler) {
    hd::Button* button = hd::BindChild<hd::Button>(gameObject(), path);
    if (!button) return false;
    // The dialog may be gone by the time a stale click arrives.
    button->onClick().AddListener([self = hd::Ref<DialogBase>(this), handler = std::move(handler)] {
        if (self) handler();
    });
    _buttons.emplace_back(button);
    return true;
}

bool DialogBase::BindDefaultButton(std::string_view path, std::function<void()> handler) {
    if (!BindButton(path, std::move(handler))) return false;
    // Relies on BindButton having just appended the new button, so the last entry is the one for
    // this path.
    _default_buttons.push_back(_buttons.back());
    return true;
}
