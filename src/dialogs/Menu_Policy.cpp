/*
 * Asks for consent to the policy and stores it as soon as OK is clicked. Open skips the dialog for
 * a player who has agreed, and the two link buttons open their pages without closing it. No back
 * key watcher is started here, unlike in the other dialogs that need no answer.
 */
#include "dialogs/Menu_Policy.h"

#include "data/save/SaveDataHolder.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "platform/device/Url.h"

using NUK::Routine;

Routine Menu_Policy::Initialize() {
    if (!_bound) {
        _bound = true;
        BindDefaultButton("Window/Buttons/OK", [this] { OnClickOK(); });
        BindButton("Window/Links/Policy", [this] { OnClickPolicy(); });
        BindButton("Window/Links/Terms", [this] { OnClickTerms(); });
    }
    co_yield MenuBase::Initialize();
}

Routine Menu_Policy::Open() {
    if (SaveDataHolder::instance()->system_data.isAgreePolicy) co_return;
    co_yield DialogBase::Open();
}

void Menu_Policy::OnClickOK() {
    StartClose();
    SaveDataHolder* holder = SaveDataHolder::instance();
    holder->system_data.isAgreePolicy = true;
    // Saved at once, so the consent is kept even if the program ends before the next regular save.
    holder->SystemSave();
    // Created only when there is none, so existing data keeps its contents.
    if (!holder->welcom_data) holder->welcom_data.emplace();
}

void Menu_Policy::OnClickPolicy() {
    hd::Url::Open(GameConstant::settings().LisencePolicyURL);
}

void Menu_Policy::OnClickTerms() {
    hd::Url::Open(GameConstant::settings().TermsOfUseURL);
}
