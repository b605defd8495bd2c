#pragma once
#include <vector>
#include "platform/core/GameObject.h"

#include "platform/core/Ref.h"
#include "rewards/coin/CounterItem.h"

/// The key row of "Canvas_Coin" (child "RareCoin"): one slot under "Slots" per key a chest needs,
/// each with its key icon "Key" shown while the player holds that many keys. Main-thread only.
class Item_RareCoin : public hd::ComponentT<Item_RareCoin, CounterItem> {
public:
    /// Gathers the tweens and the icons, leaves out slots beyond the record's key cap and shows the
    /// keys held.
    NUK::Routine Initialize() override;
    /// Shows icon i while i < the keys held; with is_production a newly shown icon plays its tweens.
    void SetCoinValue(bool is_production);
    /// Adds keys through the capped setter, saves the record, shows them; one frame. Reported as
    /// {"event":"keys","before","after"}.
    NUK::Routine GetRareCoin(int add_value, bool is_production);
    /// Takes every key, saves and shows the empty row; one frame.
    NUK::Routine RareCoinReset();
    /// Icons showing a key.
    int shownKeyCount() const;
    const std::vector<hd::Ref<hd::GameObject>>& rareIcons() const { return _rare_icons; }

private:
    NUK::Routine SetKeys(int value, bool is_production);

    std::vector<hd::Ref<hd::GameObject>> _rare_icons;
};
