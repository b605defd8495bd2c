/*
 * Lists the skins of one reward kind that are still unowned and draws one at random; the ids from
 * Unowned can be handed straight to PickRandom. Without the skin table the list is empty, and an
 * empty list draws 0.
 */
#include "rewards/prize/PrizeSkins.h"

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/save/SaveDataHolder.h"
#include "platform/core/Random.h"

std::vector<int> PrizeSkins::Unowned(eSkinReward kind) {
    std::vector<int> out;
    const auto table =
        MasterDataManager::IsAvailable() ? MasterDataManager::instance()->Get<MasterData_Skin>() : nullptr;
    if (!table) return out;
    SystemSaveData& record = SaveDataHolder::instance()->system_data;
    for (const auto& row : table->rows())
        if (row.reward_as == static_cast<int>(kind) && !record.FindSkin(row.id).isOpen) out.push_back(row.id);
    return out;
}

int PrizeSkins::PickRandom(const std::vector<int>& candidates) {
    if (candidates.empty()) return 0;
    // Relies on Range leaving out its upper bound: with 3 ids the index is 0, 1 or 2.
    return candidates[static_cast<std::size_t>(hd::Random::Range(0, static_cast<int>(candidates.size())))];
}
