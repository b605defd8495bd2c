#pragma once
#include <string>
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Item_RareCoin.h"

#include "framework/menu/MenuBase.h"
#include "level/stage/RareCoinCounter.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

/// The wealth overlay ("Canvas_Coin"): the coin counter "Coin" and the key row "RareCoin", shown
/// by mode. Screens open it in the mode they need, and grant coins or keys through it. The key
/// pickup of a stage reaches it by renting "Canvas_Coin" and calling OpenRareCoin and GetRareCoin.
/// Main-thread only.
class Menu_Coin : public hd::ComponentT<Menu_Coin, NUK::MenuBase>, public RareCoinCounter {
public:
    static constexpr const char* kFileName = "Canvas_Coin";
    enum class eMode : int { None = 0, Coin = 1, RareCoin = 2, All = 3 };

    /// The overlay of the resource pack; null when the pack has none.
    static Menu_Coin* Rent();

    /// The base set-up, then each item's.
    NUK::Routine Initialize() override;
    /// Shows the items of the mode (animating them in) and opens; nothing when already in that
    /// mode, a close and reopen when in another.
    NUK::Routine Open(eMode mode);
    /// Animates the open items out, closes and forgets the mode.
    NUK::Routine Close() override;
    /// Item_Coin::GetCoin from a screen point.
    NUK::Routine GetCoin(hd::Vector2 from_pos, int add_value, bool immediate_count_up, std::string reason);
    /// Item_Coin::GetCoin from the layout's start point "CoinStart".
    NUK::Routine GetCoin(int add_value, bool immediate_count_up, std::string reason);
    /// Item_RareCoin::GetRareCoin.
    NUK::Routine GetRareCoin(int add_value, bool is_production) override;
    /// Open(eMode::RareCoin), as a key pickup asks for it.
    NUK::Routine OpenRareCoin() override;

    eMode currentMode() const { return _current_mode; }
    Item_Coin* itemCoin() const { return _item_coin.get(); }
    Item_RareCoin* itemRareCoin() const { return _item_rare_coin.get(); }

private:
    hd::Ref<hd::Transform> _coin_start_pos;
    eMode _current_mode = eMode::None;
    hd::Ref<Item_Coin> _item_coin;
    hd::Ref<Item_RareCoin> _item_rare_coin;
};
