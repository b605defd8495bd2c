/*
 * Drives the coin and key counters as one overlay whose visible parts depend on a mode. Initialize
 * has to run first, since it binds the two items that the other routines forward to. Open records
 * the mode and starts the item animations beside the menu's own opening, while Close waits for the
 * items before the menu goes. An item the layout lacks is skipped throughout.
 */
#include "rewards/coin/Menu_Coin.h"

#include <vector>

#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Item_RareCoin.h"

using NUK::Co;
using NUK::Routine;

namespace {

bool ShowsCoin(Menu_Coin::eMode mode) {
    return mode == Menu_Coin::eMode::Coin || mode == Menu_Coin::eMode::All;
}
bool ShowsKeys(Menu_Coin::eMode mode) {
    return mode == Menu_Coin::eMode::RareCoin || mode == Menu_Coin::eMode::All;
}

}  // namespace

Menu_Coin* Menu_Coin::Rent() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<Menu_Coin>(kFileName) : nullptr;
}

Routine Menu_Coin::Initialize() {
    co_yield MenuBase::Initialize();
    _item_coin = hd::BindChild<Item_Coin>(gameObject(), "Coin");
    _item_rare_coin = hd::BindChild<Item_RareCoin>(gameObject(), "RareCoin");
    _coin_start_pos = hd::BindChild<hd::Transform>(gameObject(), "CoinStart");
    if (_item_coin) co_yield _item_coin->Initialize();
    if (_item_rare_coin) co_yield _item_rare_coin->Initialize();
}

Routine Menu_Coin::Open(eMode mode) {
    // Before the first Open and after a Close the mode is None, so Open(None) ends here too.
    if (_current_mode == mode) co_return;
    // Switching modes calls the base Close, not this class's own, so the items play no closing
    // animation and the mode is not reset in between.
    if (isOpen()) co_yield MenuBase::Close();
    if (_item_coin) {
        _item_coin->gameObject()->SetActive(ShowsCoin(mode));
        // Started without waiting, so the item animates in while the menu itself opens below.
        if (ShowsCoin(mode)) Co::Run(_item_coin->Open(), Co::eType::Update, _item_coin->gameObject());
    }
    if (_item_rare_coin) {
        _item_rare_coin->gameObject()->SetActive(ShowsKeys(mode));
        if (ShowsKeys(mode))
            Co::Run(_item_rare_coin->Open(), Co::eType::Update, _item_rare_coin->gameObject());
    }
    // Set before the base Open is awaited, so a second request for the same mode during the
    // opening ends at the first test.
    _current_mode = mode;
    co_yield MenuBase::Open();
}

Routine Menu_Coin::OpenRareCoin() {
    return Open(eMode::RareCoin);
}

Routine Menu_Coin::Close() {
    // Both closings are started first and then awaited together, so the wait lasts as long as the
    // longer one, not their sum.
    std::vector<Routine> closing;
    if (_item_coin && _item_coin->isOpen())
        closing.push_back(Co::Run(_item_coin->Close(), Co::eType::Update, _item_coin->gameObject()));
    if (_item_rare_coin && _item_rare_coin->isOpen())
        closing.push_back(
            Co::Run(_item_rare_coin->Close(), Co::eType::Update, _item_rare_coin->gameObject()));
    while (Co::IsRuns(closing)) co_yield nullptr;
    co_yield MenuBase::Close();
    // Without this reset, Open(Coin), Close, Open(Coin) would leave the overlay closed, because
    // the last call would find its mode already current.
    _current_mode = eMode::None;
    NUK::TweenUtility::Pause(tweens());
}

Routine Menu_Coin::GetCoin(hd::Vector2 from_pos, int add_value, bool immediate_count_up, std::string reason) {
    if (_item_coin) co_yield _item_coin->GetCoin(from_pos, add_value, immediate_count_up, std::move(reason));
}

Routine Menu_Coin::GetCoin(int add_value, bool immediate_count_up, std::string reason) {
    // Read when the method is called, not when the routine runs. A layout without the start point
    // uses the overlay's own position, and z is dropped.
    const hd::Vector3 start = (_coin_start_pos ? _coin_start_pos.get() : transform())->position();
    return GetCoin(hd::Vector2{start.x, start.y}, add_value, immediate_count_up, std::move(reason));
}

Routine Menu_Coin::GetRareCoin(int add_value, bool is_production) {
    if (_item_rare_coin) co_yield _item_rare_coin->GetRareCoin(add_value, is_production);
}
