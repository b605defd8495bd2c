#pragma once
#include <string>
#include <vector>

#include "data/save/SaveData_Gimmick.h"
#include "data/save/SaveData_Skin.h"
#include "data/save/SaveRecord.h"
#include "level/settings/GlobalEnums.h"

/// The player's progress record: consent, name, options, stage progress, coins and keys,
/// parameter levels, skins and gimmicks, and the counters that pace rewards and advertisements.
class SystemSaveData final : public SaveRecord<SystemSaveData> {
public:
    /// Bit numbers in option_flag.
    enum class eOptionFlag : int { BGMOff = 0, VibrationOff = 1 };
    /// The stored language code of the message catalogue (US).
    static constexpr int kLanguageUS = 1;

    std::string uid;
    bool isAgreePolicy = false;
    std::string username = "Player1";
    bool firstLocalNoticed = true;
    int andFirstLocalNoticedID = 0;
    int language = kLanguageUS;
    int option_flag = 0;
    int last_login_day = 0;
    int last_spin_day = 0;
    std::int64_t day_later_ticks = 0;
    int adjustTrackedLevel = 0;
    int stage = 1;
    int bonusPlayedLevel = 0;
    int allClearedLevel = 0;
    int bonusPlayCount = 0;
    std::vector<SaveData_Skin> skinList;
    int chara_skinId = 1;
    /// Not stored: the parameter upgraded last in this run.
    eParameter prev_parameter_type = eParameter::None;
    int speed_level = 1;
    int power_level = 1;
    int technique_level = 1;
    bool isLosed = false;
    int interstitialCount = 0;
    std::vector<SaveData_Gimmick> gimmickList;

    /// Coins owned; writing stores at most MaxCoinNum (no lower bound).
    int coinNum() const { return coin_num; }
    void setCoinNum(int value);
    /// Coins picked up in the stage being played, bounded like coinNum.
    int inStageCoinNum() const { return in_stage_coin_num; }
    void setInStageCoinNum(int value);
    /// Keys owned; writing stores at most MaxRareCoinNum.
    int rareCoinNum() const { return rare_coin; }
    void setRareCoinNum(int value);

    /// False for a negative option_flag, else whether the bit is set.
    bool isOptionFlag(eOptionFlag flag) const;
    /// Sets or clears the bit; a negative option_flag counts as 0 first.
    void setOptionFlag(eOptionFlag flag, bool is_enable);

    /// The first entry with that id; an unknown id is recorded as not owned and not new. The
    /// reference lasts until the list grows.
    SaveData_Skin& FindSkin(int skin_master_id);
    SaveData_Gimmick& FindGimmick(int gimmick_id);
    /// The skin's rig resource number: its master row's resource_id, or 1 when the row is missing
    /// or the number is below 2.
    int GetReourceIdFromMasterData(int skin_id) const;
    /// The resource name of the worn skin's rig ("Skin_" and the resource number in two digits).
    std::string GetCharacterRigName() const;
    /// A bonus level is played once when stage reaches a multiple of 4, before that stage.
    bool IsBonusLevel() const;
    /// The repair made once after loading: a record that has never been played starts clean
    /// and owns skin 1; gimmick 1 is always listed.
    void OnLoaded();

    /// Reads the stored fields; coins and keys are capped as their setters cap them, and a
    /// negative option_flag is read as 0.
    std::string ReadJson(const Json& in) override;

    template <class Self, class V>
    static void VisitFields(Self& s, V&& v) {
        v("uid", s.uid);
        v("isAgreePolicy", s.isAgreePolicy);
        v("username", s.username);
        v("firstLocalNoticed", s.firstLocalNoticed);
        v("andFirstLocalNoticedID", s.andFirstLocalNoticedID);
        v("language", s.language);
        v("option_flag", s.option_flag);
        v("last_login_day", s.last_login_day);
        v("last_spin_day", s.last_spin_day);
        v("day_later_ticks", s.day_later_ticks);
        v("adjustTrackedLevel", s.adjustTrackedLevel);
        v("stage", s.stage);
        v("bonusPlayedLevel", s.bonusPlayedLevel);
        v("allClearedLevel", s.allClearedLevel);
        v("bonusPlayCount", s.bonusPlayCount);
        v("coin_num", s.coin_num);
        v("in_stage_coin_num", s.in_stage_coin_num);
        v("rare_coin", s.rare_coin);
        v("skinList", s.skinList);
        v("chara_skinId", s.chara_skinId);
        v("speed_level", s.speed_level);
        v("power_level", s.power_level);
        v("technique_level", s.technique_level);
        v("isLosed", s.isLosed);
        v("interstitialCount", s.interstitialCount);
        v("gimmickList", s.gimmickList);
    }

private:
    // Changed only through the capped setters.
    int coin_num = 0;
    int in_stage_coin_num = 0;
    int rare_coin = 0;
};
