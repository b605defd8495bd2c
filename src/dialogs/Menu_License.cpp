/*
 * Shows the licence text and lets it scroll only while the dialog stands fully open. Both the
 * close button and the back key end in the overridden Close, so scrolling is switched off before
 * the closing animation whichever is used.
 */
#include "dialogs/Menu_License.h"

#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"

using NUK::Routine;

Routine Menu_License::Initialize() {
    if (!_bound) {
        _bound = true;
        _scroll_rect = hd::BindChild<hd::ScrollRect>(gameObject(), "Window/Scroll");
        BindDefaultButton("Window/Close", [this] { OnClickClose(); });
    }
    co_yield MenuBase::Initialize();
}

void Menu_License::SetScrollEnabled(bool enabled) {
    if (_scroll_rect) _scroll_rect->setEnabled(enabled);
}

Routine Menu_License::Open() {
    // Switched off before the animation and on again after it, so a drag cannot move the text
    // while the window is still coming in.
    SetScrollEnabled(false);
    co_yield DialogBase::Open();
    SetScrollEnabled(true);
    StartBackKeyWatcher();
}

Routine Menu_License::Close() {
    SetScrollEnabled(false);
    co_yield DialogBase::Close();
}

void Menu_License::OnClickClose() {
    StartClose();
}
