#pragma once
#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hd {
class Button;
}

/// A bottom button of the chest screen (Get, NoThanks, Next) on its own object: shown after a
/// delay, then waited on until clicked. Main-thread only.
class Item_ChestButton : public hd::ComponentT<Item_ChestButton> {
public:
    void Initialize();
    /// Hidden, unusable, not clicked.
    void Setup();
    /// Hides, waits `wait` seconds, shows with its tweens (usable once they end), waits for the
    /// click, hides.
    NUK::Routine ShowButton(float wait);
    void HiddenButton();
    void OnClick();
    bool isClick() const { return _is_click; }
    bool isShown() const;

private:
    hd::Ref<hd::Button> _btn;
    NUK::TweenList _tweens;
    bool _is_click = false;
    bool _bound = false;
};
