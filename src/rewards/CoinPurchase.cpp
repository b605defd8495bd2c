/*
 * Spends the record's coins on one item, or gives the item free, on the single system record of
 * the save holder. Pay takes the coins and runs the grant before SaveAndReport, so both changes
 * land in the same write. Wear changes the skin in memory only.
 */
#include "rewards/CoinPurchase.h"

#include <fmt/format.h>

#include "data/save/SaveDataHolder.h"
#include "platform/app/EventLog.h"
#include "platform/core/Log.h"

SystemSaveData& CoinPurchase::Record() {
    return SaveDataHolder::instance()->system_data;
}

bool CoinPurchase::CanAfford(int price) {
    // The sign test matters because Pay subtracts the price: at -50, a record of 10 coins would
    // grow to 60.
    return price >= 0 && Record().coinNum() >= price;
}

bool CoinPurchase::Pay(std::string_view what, int price, const std::function<void()>& grant) {
    if (!CanAfford(price)) {
        hd::Log::Warning("purchase", "{} costs {} but only {} coins are left; nothing is bought", what, price,
                         Record().coinNum());
        return false;
    }
    SystemSaveData& record = Record();
    record.setCoinNum(record.coinNum() - price);
    if (grant) grant();
    SaveAndReport(what, price);
    return true;
}

void CoinPurchase::Grant(std::string_view what, const std::function<void()>& grant) {
    if (grant) grant();
    SaveAndReport(what, 0);
}

std::string CoinPurchase::SkinName(int skin_id) {
    return fmt::format("skin_{}", skin_id);
}

bool CoinPurchase::Wear(int skin_id) {
    SystemSaveData& record = Record();
    if (record.chara_skinId == skin_id) return false;
    record.chara_skinId = skin_id;
    hd::EventLog::Emit("skin", {{"id", skin_id}});
    return true;
}

bool CoinPurchase::Save() {
    SaveDataHolder* holder = SaveDataHolder::instance();
    holder->SystemSave();
    return holder->isSuccess();
}

void CoinPurchase::SaveAndReport(std::string_view what, int price) {
    if (!Save())
        hd::Log::Error("purchase", "{} is bought but the record could not be saved; the next save writes it", what);
    // Sent after a failed save too, since memory already holds the purchase.
    hd::EventLog::Emit("purchase", {{"what", what}, {"price", price}, {"coins", Record().coinNum()}});
}
