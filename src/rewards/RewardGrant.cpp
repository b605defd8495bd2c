#include "rewards/RewardGrant.h"

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/save/SaveDataHolder.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/EventLog.h"

NUK::Routine RewardGrant::PayCoins(hd::Vector2 from, int amount, std::string reason) {
    (void)from;
    if (amount <= 0) co_return;
    SaveDataHolder* holder = SaveDataHolder::instance();
    SystemSaveData& record = holder->system_data;
    const int before = record.coinNum();
    record.setCoinNum(before + amount);
    holder->SystemSave();
    hd::EventLog::Emit("coins", {{"before", before}, {"after", record.coinNum()}, {"reason", reason}});
}

void RewardGrant::GiveSkin(int skin_id) {
    SaveDataHolder* holder = SaveDataHolder::instance();
    SystemSaveData& record = holder->system_data;
    SaveData_Skin& skin = record.FindSkin(skin_id);
    skin.isOpen = true;
    skin.isNew = true;
    const auto skins = MasterDataManager::IsAvailable() ? MasterDataManager::instance()->Get<MasterData_Skin>() : nullptr;
    if (skins && skins->Find(skin_id)) record.chara_skinId = skin_id;
    holder->SystemSave();
}

void RewardGrant::UnlockGimmick(int gimmick_id) {
    SaveDataHolder* holder = SaveDataHolder::instance();
    SaveData_Gimmick& gimmick = holder->system_data.FindGimmick(gimmick_id);
    if (gimmick.isOpen) return;
    gimmick.isOpen = true;
    holder->SystemSave();
    hd::EventLog::Emit("gimmick_unlock", {{"id", gimmick_id}});
}
