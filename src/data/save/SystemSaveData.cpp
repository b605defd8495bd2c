/*
 * Keeps the player's progress record consistent: counts are capped when written and again after
 * reading, option switches are bits of one number, and skins and gimmicks are found by id, with an
 * unknown id added to its list. ReadJson fills and corrects the fields; OnLoaded then needs to run
 * on the result, because it judges by the loaded lists whether the record is new. The worn skin's
 * id leads through the master data to the name of its rig.
 */
#include "data/save/SystemSaveData.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "level/settings/GameConstant.h"

void SystemSaveData::setCoinNum(int value) {
    coin_num = std::min(value, GameConstant::settings().MaxCoinNum);
}

void SystemSaveData::setInStageCoinNum(int value) {
    in_stage_coin_num = std::min(value, GameConstant::settings().MaxCoinNum);
}

void SystemSaveData::setRareCoinNum(int value) {
    rare_coin = std::min(value, GameConstant::settings().MaxRareCoinNum);
}

std::string SystemSaveData::ReadJson(const Json& in) {
    // The base class fills the fields without going through the setters, so the caps are applied
    // afterwards, also when it reports an error.
    std::string error = SaveRecord::ReadJson(in);
    // A stored count above the cap (a file from other settings, or edited) would overflow on the next gain.
    setCoinNum(coin_num);
    setInStageCoinNum(in_stage_coin_num);
    setRareCoinNum(rare_coin);
    // A negative flag set reads as every switch off, and setting a bit would keep it negative.
    if (option_flag < 0) option_flag = 0;
    return error;
}

bool SystemSaveData::isOptionFlag(eOptionFlag flag) const {
    if (option_flag < 0) return false;
    return (option_flag >> static_cast<int>(flag)) & 1;
}

void SystemSaveData::setOptionFlag(eOptionFlag flag, bool is_enable) {
    // VibrationOff is bit 1, so its mask is 2: setting it turns an option_flag of 1 into 3, and
    // clearing it gives 1 again without touching BGMOff.
    const int bit = 1 << static_cast<int>(flag);
    if (option_flag < 0) option_flag = 0;  // reads as all clear, so it starts from there
    option_flag = is_enable ? (option_flag | bit) : (option_flag & ~bit);
}

SaveData_Skin& SystemSaveData::FindSkin(int skin_master_id) {
    auto it = std::find_if(skinList.begin(), skinList.end(),
                           [&](const SaveData_Skin& s) { return s.id == skin_master_id; });
    if (it != skinList.end()) return *it;
    SaveData_Skin& skin = skinList.emplace_back();
    skin.id = skin_master_id;
    skin.isNew = false;
    return skin;
}

SaveData_Gimmick& SystemSaveData::FindGimmick(int gimmick_id) {
    auto it = std::find_if(gimmickList.begin(), gimmickList.end(),
                           [&](const SaveData_Gimmick& g) { return g.id == gimmick_id; });
    if (it != gimmickList.end()) return *it;
    SaveData_Gimmick& gimmick = gimmickList.emplace_back();
    gimmick.id = gimmick_id;
    return gimmick;
}

int SystemSaveData::GetReourceIdFromMasterData(int skin_id) const {
    // Looking must not create the manager: without loaded master data the first rig is used.
    if (!MasterDataManager::IsAvailable()) return 1;
    const auto skins = MasterDataManager::instance()->Get<MasterData_Skin>();
    const auto* row = skins ? skins->Find(skin_id) : nullptr;
    return row && row->resource_id >= 2 ? row->resource_id : 1;
}

std::string SystemSaveData::GetCharacterRigName() const {
    // Two digits are a minimum: resource 1 gives "Skin_01", 12 gives "Skin_12" and 100 gives
    // "Skin_100".
    return fmt::format("Skin_{:02}", GetReourceIdFromMasterData(chara_skinId));
}

bool SystemSaveData::IsBonusLevel() const {
    // Stage 8 with bonusPlayedLevel 4 is a bonus level; once bonusPlayedLevel is 8 it no longer
    // is, and stage 9 is not one either.
    return stage != bonusPlayedLevel && stage % 4 == 0;
}

void SystemSaveData::OnLoaded() {
    // An empty skin list marks a record as new, and skin 1 is added below so that the next load
    // does not reset it again. Coins, keys and chara_skinId are left as they were read.
    if (skinList.empty()) {
        isAgreePolicy = false;
        firstLocalNoticed = false;
        language = kLanguageUS;
        option_flag = 0;
        stage = 1;
        username = GameConstant::settings().PlayerDefaultName;
        SaveData_Skin first;
        first.id = 1;
        first.isOpen = true;
        first.isNew = false;
        skinList = {first};
    }
    // Tested apart from the skins, so a record that has skins but no gimmicks gains gimmick 1
    // without losing its progress.
    if (gimmickList.empty()) {
        SaveData_Gimmick first;
        first.id = 1;
        gimmickList = {first};
    }
}
