#pragma once
#include <functional>
#include <string_view>

#include "framework/menu/MenuBase.h"

/// The pattern shared by the system dialogs: input is blocked while they animate, buttons close
/// them through a routine, and those that listen to the back key watch it while they are open.
class DialogBase : public NUK::MenuBase {
public:
    /// Blocks input, plays "in", unblocks.
    NUK::Routine Open() override;
    /// Blocks input, plays "out" and deactivates, unblocks.
    NUK::Routine Close() override;
    /// Starts Close on the frame list (what button handlers do).
    void StartClose();

protected:
    DialogBase() = default;
    DialogBase(const DialogBase&) = default;

    /// Each pass while the dialog is open: when input is not blocked and the back key went down
    /// this frame, calls on_back, starts Close and ends.
    void StartBackKeyWatcher(std::function<void()> on_back = {});
    /// Calls handler when the button at `path` (from the menu's root) is clicked; false (logged)
    /// when the layout has no button there.
    bool BindButton(std::string_view path, std::function<void()> handler);

private:
    NUK::Routine WatchBackKey(std::function<void()> on_back);
};
