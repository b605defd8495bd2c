#pragma once
#include "dialogs/DialogBase.h"

/// The privacy-policy consent, shown at start until the player agrees; the answer is stored in
/// the progress record at once. Buttons: "Window/Buttons/OK", "Window/Links/Policy", "Window/Links/Terms".
class Menu_Policy : public hd::ComponentT<Menu_Policy, DialogBase> {
public:
    NUK::Routine Initialize() override;
    /// Finishes at once without showing anything once consent is stored.
    NUK::Routine Open() override;

    void OnClickOK();
    void OnClickPolicy();
    void OnClickTerms();

private:
    bool _bound = false;
};
