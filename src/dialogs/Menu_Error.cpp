/*
 * Shows the error dialog and lets any routine wait for its dismissal, which comes from the OK
 * button or the back key. No answer is recorded, since both ways mean the same.
 */
#include "dialogs/Menu_Error.h"

#include "framework/menu/MenuManager.h"
#include "framework/routine/Coroutine.h"

using NUK::Routine;

Routine Menu_Error::OpenWhile() {
    Menu_Error* menu = nullptr;
    if (!NUK::MenuManager::instance()->TryGet<Menu_Error>(kFileName, menu) || !menu) co_return;
    // The menu may be destroyed during the wait; the reference then tests false and the loop ends
    // instead of using a dead object.
    hd::Ref<Menu_Error> ref = menu;
    co_yield menu->Open();
    while (ref && ref->isOpen()) co_yield nullptr;
}

Routine Menu_Error::Initialize() {
    if (!_bound) {
        _bound = true;
        BindDefaultButton("Window/OK", [this] { OnClickOK(); });
    }
    co_yield MenuBase::Initialize();
}

Routine Menu_Error::Open() {
    co_yield DialogBase::Open();
    StartBackKeyWatcher();
}

void Menu_Error::OnClickOK() {
    StartClose();
}
