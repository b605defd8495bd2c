/*
 * Puts coin counts and gains on the coin counter screen, which each routine rents for itself and
 * may not get. Opening and counting then do nothing, while a gain goes straight into the progress
 * record so the coins are not lost. Saving a gain is left to the caller.
 */
#include "rewards/CoinDisplay.h"

#include "data/save/SaveDataHolder.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "rewards/coin/CountSum.h"
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Item_Confetti.h"
#include "rewards/coin/Menu_Coin.h"

NUK::Routine CoinDisplay::Open() {
    Menu_Coin* coin = Menu_Coin::Rent();
    if (coin && !coin->isOpen()) co_yield coin->Open(Menu_Coin::eMode::Coin);
}

NUK::Routine CoinDisplay::CountTo(int after, bool immediate) {
    Menu_Coin* coin = Menu_Coin::Rent();
    Item_Coin* item = coin && coin->isOpen() ? coin->itemCoin() : nullptr;
    if (!item) co_return;
    co_yield item->UpdateValue(item->coinNum(), after, immediate);
}

NUK::Routine CoinDisplay::Gain(hd::Vector3 from, int add_value, std::string reason) {
    Menu_Coin* coin = Menu_Coin::Rent();
    if (coin && coin->itemCoin()) {
        co_yield coin->GetCoin(hd::Vector2{from.x, from.y}, add_value, false, std::move(reason));
        co_return;
    }
    // With no counter the coins are added here. The event takes the count read back from the
    // record, so it reports what the setter really kept.
    SystemSaveData& record = SaveDataHolder::instance()->system_data;
    const int before = record.coinNum();
    record.setCoinNum(CountSum(before, add_value));
    Item_Coin::ReportCoins(before, record.coinNum(), reason);
}

void CoinDisplay::PlayConfetti() {
    if (Item_Confetti* confetti = Item_Confetti::Rent())
        NUK::Co::Run(confetti->PlayWhileEnd(), NUK::Co::eType::Update, confetti->gameObject());
}
