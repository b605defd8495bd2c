#pragma once
#include "dialogs/DialogBase.h"

/// The error dialog any screen can show and wait on ("Canvas_Error"); its text is in the layout.
class Menu_Error : public hd::ComponentT<Menu_Error, DialogBase> {
public:
    static constexpr const char* kFileName = "Canvas_Error";

    /// Opens the loaded error menu and waits until the player has dismissed it; finishes at once
    /// when the menu has not been loaded.
    static NUK::Routine OpenWhile();

    NUK::Routine Initialize() override;
    NUK::Routine Open() override;
    void OnClickOK();

private:
    bool _bound = false;
};
