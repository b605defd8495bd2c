/*
 * Offers a level for a rewarded video and leaves the answer in `result`. The opener waits until
 * the dialog is no longer open and then reads `result`, so each way out has to set it before
 * closing starts.
 */
#include "screens/parameter/Menu_LevelUpDialog.h"

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "services/ads/Menu_Ads.h"

using NUK::Co;
using NUK::Routine;

Routine Menu_LevelUpDialog::Initialize() {
    if (!_bound) {
        _bound = true;
        BindDefaultButton("Window/Buttons/Video", [this] { OnClickGetCoin(); });
        BindButton("Window/Buttons/Cancel", [this] { OnClickCancel(); });
    }
    co_yield MenuBase::Initialize();
}

Routine Menu_LevelUpDialog::Open() {
    // The same dialog is opened again and again; an AddReward left from the last time would
    // otherwise grant a level without a video.
    result = eDialogResult::None;
    NUK::TweenUtility::Reset(tweens(), "", false, true);
    co_yield DialogBase::Open();
    StartBackKeyWatcher([this] { result = eDialogResult::No; });
}

void Menu_LevelUpDialog::OnClickCancel() {
    // While a video runs, No must not replace the reward it may still bring.
    if (isWatching()) return;
    result = eDialogResult::No;
    StartClose();
}

bool Menu_LevelUpDialog::isWatching() const {
    return Co::IsRun(_watching);
}

void Menu_LevelUpDialog::OnClickGetCoin() {
    if (isWatching() || !isOpenWithoutClosing()) return;
    _watching = Co::Run(GetCoin(), Co::eType::Update, gameObject());
}

Routine Menu_LevelUpDialog::GetCoin() {
    const hd::Ref<Menu_LevelUpDialog> self(this);
    SetBlockInput(true);
    bool rewarded = false;
    co_yield Menu_Ads::RewardedAction([&rewarded] { rewarded = true; });
    if (!self) co_return;
    if (rewarded) {
        result = eDialogResult::AddReward;
        co_yield Close();
        co_return;
    }
    SetBlockInput(false);
}
