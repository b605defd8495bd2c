#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "framework/menu/MenuBase.h"
#include "framework/routine/IRoutine.h"
#include "platform/core/Ref.h"

namespace hd {
class Button;
}

/// The pattern shared by the system dialogs: input is blocked while they animate, buttons close
/// them through a routine, and those that listen to the back key watch it while they are open.
/// While open and not blocked, Enter or Space presses the focused button (the one the pointer
/// last pressed) when it is one of the dialog's, otherwise the first shown default button; when
/// dialogs are open over each other, only the one drawn on top.
class DialogBase : public NUK::MenuBase {
public:
    /// Blocks input, plays "in", unblocks (and starts watching Enter and Space).
    NUK::Routine Open() override;
    /// Blocks input, plays "out" and deactivates, unblocks.
    NUK::Routine Close() override;
    /// Starts Close on the frame list (what button handlers do).
    void StartClose();

protected:
    DialogBase() = default;
    // A copy binds its own buttons when it is initialised.
    DialogBase(const DialogBase& other) : NUK::MenuBase(other) {}

    /// Each pass while the dialog is open: when input is not blocked and the back key went down
    /// this frame, calls on_back, starts Close and ends.
    void StartBackKeyWatcher(std::function<void()> on_back = {});
    /// Calls handler when the button at `path` (from the menu's root) is clicked; false (logged)
    /// when the layout has no button there.
    bool BindButton(std::string_view path, std::function<void()> handler);
    /// BindButton, and the button is one Enter and Space press when no button of the dialog has
    /// the focus; of several, the first one shown.
    bool BindDefaultButton(std::string_view path, std::function<void()> handler);

private:
    NUK::Routine WatchBackKey(std::function<void()> on_back);
    NUK::Routine WatchSubmitKeys();
    /// No other open dialog is drawn above this one (only the one on top takes Enter and Space).
    bool IsTopmostOpenDialog() const;
    /// The button Enter or Space would press now, or null.
    hd::Button* SubmitTarget() const;

    std::vector<hd::Ref<hd::Button>> _buttons;
    std::vector<hd::Ref<hd::Button>> _default_buttons;
    NUK::Routine _submit_watcher;
};
