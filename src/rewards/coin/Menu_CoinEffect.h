#pragma once
#include <vector>

#include "framework/menu/MenuBase.h"
#include "platform/core/Ref.h"
#include "rewards/coin/Item_CoinEffect.h"

/// The flying coins ("Canvas_CoinEffect"): each request bursts coins out of a point into a target,
/// one a frame, from a pool of sprites copied from the layout's "Coin". The screen shows while at
/// least one request runs. Main-thread only.
class Menu_CoinEffect : public hd::ComponentT<Menu_CoinEffect, NUK::MenuBase> {
public:
    static constexpr const char* kFileName = "Canvas_CoinEffect";
    /// Sprites a request may use (busy ones are skipped).
    static constexpr int kMaxSlots = 100;
    /// Sprites made room for at creation.
    static constexpr int kPoolCapacity = 64;

    Menu_CoinEffect() = default;
    // A clone binds its own pool when it is initialised.
    Menu_CoinEffect(const Menu_CoinEffect& other)
        : hd::ComponentT<Menu_CoinEffect, NUK::MenuBase>(other), _tunables(other._tunables) {}

    /// The screen of the resource pack; null when the pack has none.
    static Menu_CoinEffect* Rent();

    /// The base set-up, then the layout's sprite "Coin" as the pool's first slot.
    NUK::Routine Initialize() override;
    /// Flies max(coin_num, 1) coins from `from` to `to`; ends when the last one has landed.
    NUK::Routine Open(hd::Vector3 from, hd::Vector3 to, int coin_num);
    /// Whether a request would fly anything (the layout has its sprite).
    bool canFly() const { return !_effect_list.empty() && _effect_list.front(); }
    /// Requests running.
    int openCount() const { return _open_count; }
    /// Sprites made so far.
    int slotCount() const { return static_cast<int>(_effect_list.size()); }
    /// The spread and gather tunables (from and to are set per request).
    Item_CoinEffect::PlayParam& tunables() { return _tunables; }

private:
    Item_CoinEffect* Slot(int index);

    Item_CoinEffect::PlayParam _tunables;
    std::vector<hd::Ref<Item_CoinEffect>> _effect_list;
    int _open_count = 0;
};
