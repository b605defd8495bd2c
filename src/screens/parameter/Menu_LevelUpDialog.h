#pragma once
#include "dialogs/DialogBase.h"

/// The offer of a parameter level for a rewarded video when the coins fall short
/// ("Canvas_LevelUpDialog"): "Window/Buttons/Video" watches, "Window/Buttons/Cancel" and the back
/// key decline. Only a video watched to its reward sets AddReward; every other way out leaves
/// No or None, which grant nothing. Main-thread only.
class Menu_LevelUpDialog : public hd::ComponentT<Menu_LevelUpDialog, DialogBase> {
public:
    static constexpr const char* kFileName = "Canvas_LevelUpDialog";
    enum class eDialogResult : int { None = 0, No = 1, AddReward = 2 };

    eDialogResult result = eDialogResult::None;

    NUK::Routine Initialize() override;
    /// Forgets the last result and opens (input blocked while it animates).
    NUK::Routine Open() override;
    /// Declines and closes.
    void OnClickCancel();
    /// Starts the video (ignored while one runs): without a network the error dialog and the
    /// offer stays; watched to its reward, AddReward and the dialog closes; otherwise it stays.
    void OnClickGetCoin();
    /// The running video action, for tests and the bot.
    bool isWatching() const;

private:
    NUK::Routine GetCoin();

    bool _bound = false;
    NUK::Routine _watching;
};
