#pragma once
#include <functional>

#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "rewards/prize/Item_PrizeBase.h"

class Menu_Chest;
namespace hd {
class Button;
}

/// One of the chest screen's three chests: its button (on its own object), the closed look
/// "Closed" and the opened one "Opened", and the prize it shows once opened. Tween group
/// "on_open_chest". Main-thread only.
class Item_Chest : public hd::ComponentT<Item_Chest, Item_PrizeBase> {
public:
    /// Binds the widgets and makes a tap ask `menu` to open this chest.
    void Initialize(Menu_Chest* menu);
    /// Closed, usable, no prize.
    void Setup();
    /// The tap: refused while unusable; otherwise unusable until the screen refuses the chest.
    void OnClick();
    /// Opens the chest on the prize (a skin's model dancing) and plays its animation; ends when
    /// it has played.
    NUK::Routine PlayProduction(PrizeData data);

    bool isUsable() const;
    void SetUsable(bool usable);
    bool isOpened() const;

private:
    NUK::Routine Click();

    hd::Ref<Menu_Chest> _menu_chest;
    hd::Ref<hd::Button> _button;
    hd::Ref<hd::GameObject> _chest_root, _chest_open_root;
    NUK::TweenList _tweens;
};
