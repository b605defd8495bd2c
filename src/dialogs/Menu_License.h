#pragma once
#include "dialogs/DialogBase.h"
#include "platform/core/Ref.h"
#include "platform/ui/ScrollRect.h"

/// The licences of the game and of the libraries it is built on, in a scroll view
/// ("Window/Scroll"); closed with "Window/Close" or the back key.
class Menu_License : public hd::ComponentT<Menu_License, DialogBase> {
public:
    NUK::Routine Initialize() override;
    NUK::Routine Open() override;
    NUK::Routine Close() override;

    void OnClickClose();
    hd::ScrollRect* scrollRect() const { return _scroll_rect.get(); }

private:
    void SetScrollEnabled(bool enabled);

    hd::Ref<hd::ScrollRect> _scroll_rect;
    bool _bound = false;
};
