#pragma once
#include "framework/tween/TweenUtility.h"
#include "rewards/prize/Item_PrizeBase.h"

/// The gift box's box: closed ("Closed"), then opened ("Opened", "OpenEffect", "Glitter") on
/// the prize it holds. Tween groups "on_open_gift" (a skin) and "light_effect". Main-thread only.
class Item_Gift : public hd::ComponentT<Item_Gift, Item_PrizeBase> {
public:
    /// Resets the prize, pauses the tweens at their start and shows the closed box.
    void Setup();
    /// Shows the prize in the opened box.
    void SetPrizeData(const PrizeData& data);

private:
    void Bind();

    hd::Ref<hd::GameObject> _close_box_icon, _open_box_icon, _open_effect, _brightlies_effect;
    NUK::TweenList _tweens;
    bool _bound_box = false;
};
