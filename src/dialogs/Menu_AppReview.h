#pragma once
#include <string>

#include "dialogs/DialogBase.h"

/// Asks the player to review the game in the store; its open routine lasts until it is closed.
class Menu_AppReview : public hd::ComponentT<Menu_AppReview, DialogBase> {
public:
    /// The game's store page: "storeUrl" of the deployment settings.
    static const std::string& ANDROID_URL();

    NUK::Routine Initialize() override;
    NUK::Routine Open() override;
    void OnClickReview();
    void OnClickClose();

private:
    bool _bound = false;
};
