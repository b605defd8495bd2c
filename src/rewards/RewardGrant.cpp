/*
 * Hands out coins, skins and gimmicks by changing the save holder's record and saving it in the
 * same call. PayCoins is a routine that lasts as long as the counter shows the gain, but its save
 * does not wait for that show.
 */
#include "rewards/RewardGrant.h"

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/save/SaveDataHolder.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/EventLog.h"
#include "rewards/coin/CountSum.h"
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Menu_Coin.h"

NUK::Routine RewardGrant::PayCoins(hd::Vector2 from, int amount, std::string reason) {
    if (amount <= 0) co_return;
    SaveDataHolder* holder = SaveDataHolder::instance();
    Menu_Coin* counter = Menu_Coin::Rent();
    // Without a counter nothing can fly, so the coins are added and saved directly, and the event
    // gets the count as the setter left it.
    if (!counter || !counter->itemCoin()) {
        SystemSaveData& record = holder->system_data;
        const int before = record.coinNum();
        record.setCoinNum(CountSum(before, amount));
        holder->SystemSave();
        Item_Coin::ReportCoins(before, record.coinNum(), reason);
        co_return;
    }
    // Not waited for, so the payment and the save below do not depend on how long the counter
    // takes to open.
    if (counter->currentMode() == Menu_Coin::eMode::None)
        NUK::Co::Run(counter->Open(Menu_Coin::eMode::Coin), NUK::Co::eType::Update, counter->gameObject());
    // The count adds the coins in its first step; they are written before anything is shown.
    NUK::Routine pay = NUK::Co::Run(counter->GetCoin(from, amount, false, std::move(reason)),
                                    NUK::Co::eType::Update, counter->gameObject());
    holder->SystemSave();
    while (NUK::Co::IsRun(pay)) co_yield nullptr;
}

void RewardGrant::GiveSkin(int skin_id) {
    SaveDataHolder* holder = SaveDataHolder::instance();
    SystemSaveData& record = holder->system_data;
    SaveData_Skin& skin = record.FindSkin(skin_id);
    skin.isOpen = true;
    skin.isNew = true;
    const auto skins =
        MasterDataManager::IsAvailable() ? MasterDataManager::instance()->Get<MasterData_Skin>() : nullptr;
    // A skin without a table row is still owned and marked new, but the skin worn now stays on.
    if (skins && skins->Find(skin_id)) record.chara_skinId = skin_id;
    holder->SystemSave();
}

void RewardGrant::UnlockGimmick(int gimmick_id) {
    SaveDataHolder* holder = SaveDataHolder::instance();
    SaveData_Gimmick& gimmick = holder->system_data.FindGimmick(gimmick_id);
    // An open gimmick causes no second write and no second unlock event.
    if (gimmick.isOpen) return;
    gimmick.isOpen = true;
    holder->SystemSave();
    hd::EventLog::Emit("gimmick_unlock", {{"id", gimmick_id}});
}
