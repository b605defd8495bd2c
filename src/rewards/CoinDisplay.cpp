#include "rewards/CoinDisplay.h"

#include <algorithm>

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"

// The coin counter, its flying coins and the confetti come with the coin screens; until they are
// built into this layer a purchase shows nothing of its coins.
#if __has_include("rewards/coin/Menu_Coin.h")
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Item_Confetti.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/coin/Menu_CoinEffect.h"
#define HORDEDASH_COIN_SCREENS 1
#endif

NUK::Routine CoinDisplay::Open() {
#ifdef HORDEDASH_COIN_SCREENS
    Menu_Coin* coin = Menu_Coin::Rent();
    if (coin && !coin->isOpen()) co_yield coin->Open(Menu_Coin::eMode::Coin);
#else
    co_return;
#endif
}

NUK::Routine CoinDisplay::CountTo(int after, bool immediate) {
#ifdef HORDEDASH_COIN_SCREENS
    Menu_Coin* coin = Menu_Coin::Rent();
    Item_Coin* item = coin && coin->isOpen() ? coin->itemCoin() : nullptr;
    if (!item) co_return;
    const hd::Ref<Item_Coin> ref(item);
    co_yield item->UpdateValue(item->coinNum(), after, immediate);
    while (ref && ref->isCounting()) co_yield nullptr;
#else
    (void)after;
    (void)immediate;
    co_return;
#endif
}

NUK::Routine CoinDisplay::FlyCoins(hd::Vector3 from, int coin_num) {
#ifdef HORDEDASH_COIN_SCREENS
    Menu_Coin* coin = Menu_Coin::Rent();
    Menu_CoinEffect* effect = Menu_CoinEffect::Rent();
    if (!coin || !coin->itemCoin() || !effect) co_return;
    co_yield effect->Open(from, coin->itemCoin()->GetIconImagePos(), std::clamp(coin_num, 0, Item_Coin::kMaxFlyingCoins));
#else
    (void)from;
    (void)coin_num;
    co_return;
#endif
}

void CoinDisplay::PlayConfetti() {
#ifdef HORDEDASH_COIN_SCREENS
    if (Item_Confetti* confetti = Item_Confetti::Rent())
        NUK::Co::Run(confetti->PlayWhileEnd(), NUK::Co::eType::Update, confetti->gameObject());
#endif
}
