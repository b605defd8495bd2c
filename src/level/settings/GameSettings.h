/*
 * Holds the tunables as plain fields whose initialisers are the defaults, and pairs them with file
 * keys and accepted ranges in one visitor list. The settings reader walks that list through
 * VisitFields and overwrites a field only when its key is present, has the right type and lies in
 * range. Fields and list are kept in step by hand: a field left out of the list cannot be set from
 * the file, and its key is reported as unknown. Ranges are applied while reading, so code that
 * fills a record directly gets no check.
 */
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "level/settings/SettingRange.h"
#include "level/settings/ZombieSetting.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

/// The tuning record: every tunable of a level and of the screens around it, with its default.
/// Read-only once loaded; reached through GameConstant::settings().
struct GameSettings {
    int UsernameMaxLength = 20;
    // May be 0, unlike the length and level limits around it, which start at 1.
    int MaxCoinNum = 9999;
    int MaxRareCoinNum = 1;
    int PlayerLevelMax = 99;
    std::string LisencePolicyURL = "https://hordedash.example/privacy/";
    std::string TermsOfUseURL = "https://hordedash.example/terms/";
    std::string VrelGmaesURL = "https://hordedash.example/";
    std::string PlayerDefaultName = "Player1";
    int InterstitialStopLevel = 3;
    // In seconds: 10800 is three hours.
    int DaylySpinSpanSec = 10800;
    int FirstGiftCoin = 200;
    // The entries are checked one by one, but the array is accepted or refused as a whole: a
    // single negative number keeps all five defaults.
    std::array<int, 5> GiftLottery{50, 20, 15, 10, 5};
    std::array<int, 5> GiftGetCoin{50, 100, 250, 500, 500};
    // The reader puts no rule on the sum; these defaults add up to 95.
    std::array<int, 4> ChestLottery{50, 20, 15, 10};
    std::array<int, 4> ChestGetCoin{25, 50, 100, 200};
    int ChestFirstSkinId = 13;
    int ChestSecondSkinId = 11;
    int LocalNotificationOpenLevel = 3;
    int SkinPameterMax = 5;
    // Upper end of ClampParameterLevel: at 30 a level of 35 is cut to 30, at 40 it passes
    // unchanged.
    int PameterLevelMax = 30;
    // Each of the four channels must lie in 0 to 1; one channel at 1.2 keeps the whole default
    // colour.
    hd::Color SkinDarkColor{0.1f, 0.1f, 0.12f, 0.95f};
    float SkinIconSize = 100.0f;
    int DefaultResultCoinValue = 200;
    int RewardBoostValue = 3;
    /// Shader of the material put on every slot of an invisible runner's model; empty (or unknown):
    /// the built-in "HordeDash/OutlineOnly".
    std::string OnryOutlineMaterial;
    // A whole number that may be negative, so it carries no range.
    int RespawnHeight = -5;
    float CameraFollowLerpTime = 5.0f;
    float GimmickSpawnSpan = 1.0f;
    // A fraction from 0 to 1, so 50 is refused; GimmickRankingActivateRate below is in percent
    // instead.
    float GimmickSpawnRate = 0.5f;
    float GimmickJumpPower = 30.0f;
    float BoostGimmickJumpPower = 30.0f;
    float GimmickSpeedUpRate = 2.0f;
    float GimmickSpeedUpTime = 5.0f;
    // May be 0, whereas GimmickSpeedUpRate must be above 0.
    float GimmickSpeedDownRate = 0.2f;
    float GimmickSpeedDownTime = 3.0f;
    float ShockWaveRange = 4.0f;
    float TumbleTime = 1.0f;
    float GimmickInvisibleTime = 5.0f;
    float GimmickInvincibleTime = 5.0f;
    float GimmickInvincibleRate = 1.1f;
    float ThunderTime = 3.0f;
    // Not shares of a hundred: the defaults add up to 145.
    std::array<int, 4> GimmickRankingWeights{100, 30, 10, 5};
    // Each entry is a percentage from 0 to 100.
    std::array<int, 4> GimmickRankingActivateRate{100, 100, 100, 100};
    float GoalProductionWaitAtWin = 5.0f;
    float GoalProductionWaitAtLose = 3.0f;
    // Limited to 100000 by the capacity range, as is ZombieMax.
    int GimmickMax = 100;
    float CompeteEffectSpan = 0.25f;
    // Added to the in-stage coin count at each pickup, so four coins at a value of 3 add 12.
    // CoinObject copies it in Start, so coins already started keep their value when another record
    // is published.
    int IngameCoinValue = 1;
    float InputDirectionCorrectionValue = 4.0f;
    /// One entry per computer runner, in their order; empty makes level set-up give up.
    std::vector<hd::Vector3> NpcAssembleOffset{hd::Vector3{}, hd::Vector3{}, hd::Vector3{}};
    // Loaded independently of NpcAssembleOffset: a file that gives four entries there and omits
    // this key leaves three here.
    std::vector<hd::Vector3> NpcBeforeAssembleOffset{hd::Vector3{}, hd::Vector3{}, hd::Vector3{}};
    float ZombieSearchRange = 5.0f;
    float GimmickSearchRange = 5.0f;
    float DetachFrequency = 5.0f;
    float NPCPowerCollection = 0.8f;
    float NPCSpeedCollection = 0.8f;
    float NPCTechniqueCollection = 0.8f;
    float SkinPameterCorrection = 0.01f;
    float BaseMoveSpeed = 5.0f;
    float BaseCharacterPower = 1.0f;
    float BaseClimbSpeed = 3.0f;
    float BaseSlideSpeed = 4.0f;
    float BaseJumpSpeed = 3.0f;
    float ThrowPower = 10.0f;
    float RotateSpeed = 5.0f;
    float CompeteTimeCharacter = 0.5f;
    float ThroughWaitTimeCharacter = 0.1f;
    float CompeteTimeZombie = 0.5f;
    float ThroughWaitTimeZombie = 0.1f;
    float VerticalCheckValue = 0.9f;
    float ClimbAndThroughCheckValue = 0.9f;
    float ClimbedVelocityVertical = 1.0f;
    float ClimbedVelocityHorizontal = 2.0f;
    float ZombieDecelerationRate = 0.5f;
    float ZombieDetachTime = 0.5f;
    float ZombieNonClingTime = 10.0f;
    // Any sign is accepted on each axis.
    hd::Vector3 NamePositionDelta{0.0f, 1.5f, 0.0f};
    int ZombieMax = 500;
    // A nested object in the file. Its members default to 0, so a file without this key leaves the
    // crowd tuning at zero.
    ZombieSetting zombieSettings;

    // Compares member by member, floats exactly, and takes in zombieSettings. A new field joins
    // the comparison by itself, unlike in VisitFields.
    bool operator==(const GameSettings&) const = default;

    /// Clamps a runner's parameter level to 1..PameterLevelMax.
    int ClampParameterLevel(int level) const;

    /// Reads a settings file: one key per field; a missing key keeps its default. An unknown key,
    /// a value of the wrong type or outside the field's range, or an unreadable file is reported
    /// (standard error and the event stream, with the field's name) and the default is kept.
    static std::shared_ptr<const GameSettings> LoadFile(const std::string& path);
    /// The same from text; `source` names it in the reports. Returns how many problems were found.
    static int ReadJson(std::string_view text, std::string_view source, GameSettings& out);
    /// settings/GameSettings.json under the assets folder.
    static std::string DefaultPath();

    /// Calls v(name, field, range) for every field in declaration order: the field list of the
    /// file, with each field's meaningful values.
    template <class Self, class Visitor>
    static void VisitFields(Self& s, Visitor&& v);
};

// Self is deduced as const or non-const, so one list serves visitors that write the fields and
// visitors that only look at them. The names are the JSON keys and are matched exactly: renaming
// one makes existing files report the old key as unknown and fall back to the default.
template <class Self, class Visitor>
void GameSettings::VisitFields(Self& s, Visitor&& v) {
    namespace r = setting_range;
    v("UsernameMaxLength", s.UsernameMaxLength, r::kAtLeastOne);
    v("MaxCoinNum", s.MaxCoinNum, r::kNotNegative);
    v("MaxRareCoinNum", s.MaxRareCoinNum, r::kAtLeastOne);
    v("PlayerLevelMax", s.PlayerLevelMax, r::kAtLeastOne);
    // Text has no range, so for strings the reader checks only the type.
    v("LisencePolicyURL", s.LisencePolicyURL, r::kAny);
    v("TermsOfUseURL", s.TermsOfUseURL, r::kAny);
    v("VrelGmaesURL", s.VrelGmaesURL, r::kAny);
    v("PlayerDefaultName", s.PlayerDefaultName, r::kAny);
    v("InterstitialStopLevel", s.InterstitialStopLevel, r::kNotNegative);
    v("DaylySpinSpanSec", s.DaylySpinSpanSec, r::kNotNegative);
    v("FirstGiftCoin", s.FirstGiftCoin, r::kNotNegative);
    // The range applies to each element, not to the array's sum or length.
    v("GiftLottery", s.GiftLottery, r::kNotNegative);
    v("GiftGetCoin", s.GiftGetCoin, r::kNotNegative);
    v("ChestLottery", s.ChestLottery, r::kNotNegative);
    v("ChestGetCoin", s.ChestGetCoin, r::kNotNegative);
    v("ChestFirstSkinId", s.ChestFirstSkinId, r::kAtLeastOne);
    v("ChestSecondSkinId", s.ChestSecondSkinId, r::kAtLeastOne);
    v("LocalNotificationOpenLevel", s.LocalNotificationOpenLevel, r::kNotNegative);
    v("SkinPameterMax", s.SkinPameterMax, r::kAtLeastOne);
    // At least 1, which keeps the upper end of ClampParameterLevel from falling below its lower
    // end.
    v("PameterLevelMax", s.PameterLevelMax, r::kAtLeastOne);
    v("SkinDarkColor", s.SkinDarkColor, r::kUnit);
    v("SkinIconSize", s.SkinIconSize, r::kPositive);
    v("DefaultResultCoinValue", s.DefaultResultCoinValue, r::kNotNegative);
    v("RewardBoostValue", s.RewardBoostValue, r::kAtLeastOne);
    v("OnryOutlineMaterial", s.OnryOutlineMaterial, r::kAny);
    v("RespawnHeight", s.RespawnHeight, r::kAny);
    // Positive excludes 0 itself, where kNotNegative would let it through.
    v("CameraFollowLerpTime", s.CameraFollowLerpTime, r::kPositive);
    v("GimmickSpawnSpan", s.GimmickSpawnSpan, r::kPositive);
    v("GimmickSpawnRate", s.GimmickSpawnRate, r::kUnit);
    v("GimmickJumpPower", s.GimmickJumpPower, r::kPositive);
    v("BoostGimmickJumpPower", s.BoostGimmickJumpPower, r::kPositive);
    v("GimmickSpeedUpRate", s.GimmickSpeedUpRate, r::kPositive);
    v("GimmickSpeedUpTime", s.GimmickSpeedUpTime, r::kNotNegative);
    v("GimmickSpeedDownRate", s.GimmickSpeedDownRate, r::kNotNegative);
    v("GimmickSpeedDownTime", s.GimmickSpeedDownTime, r::kNotNegative);
    v("ShockWaveRange", s.ShockWaveRange, r::kNotNegative);
    v("TumbleTime", s.TumbleTime, r::kNotNegative);
    v("GimmickInvisibleTime", s.GimmickInvisibleTime, r::kNotNegative);
    v("GimmickInvincibleTime", s.GimmickInvincibleTime, r::kNotNegative);
    v("GimmickInvincibleRate", s.GimmickInvincibleRate, r::kPositive);
    v("ThunderTime", s.ThunderTime, r::kNotNegative);
    v("GimmickRankingWeights", s.GimmickRankingWeights, r::kNotNegative);
    v("GimmickRankingActivateRate", s.GimmickRankingActivateRate, r::kPercent);
    v("GoalProductionWaitAtWin", s.GoalProductionWaitAtWin, r::kNotNegative);
    v("GoalProductionWaitAtLose", s.GoalProductionWaitAtLose, r::kNotNegative);
    v("GimmickMax", s.GimmickMax, r::kCapacity);
    v("CompeteEffectSpan", s.CompeteEffectSpan, r::kPositive);
    v("IngameCoinValue", s.IngameCoinValue, r::kNotNegative);
    v("InputDirectionCorrectionValue", s.InputDirectionCorrectionValue, r::kPositive);
    // With no bounds, coordinates may be negative; an empty list passes too, having no element
    // that could fail.
    v("NpcAssembleOffset", s.NpcAssembleOffset, r::kAny);
    v("NpcBeforeAssembleOffset", s.NpcBeforeAssembleOffset, r::kAny);
    v("ZombieSearchRange", s.ZombieSearchRange, r::kNotNegative);
    v("GimmickSearchRange", s.GimmickSearchRange, r::kNotNegative);
    v("DetachFrequency", s.DetachFrequency, r::kPositive);
    v("NPCPowerCollection", s.NPCPowerCollection, r::kNotNegative);
    v("NPCSpeedCollection", s.NPCSpeedCollection, r::kNotNegative);
    v("NPCTechniqueCollection", s.NPCTechniqueCollection, r::kNotNegative);
    v("SkinPameterCorrection", s.SkinPameterCorrection, r::kNotNegative);
    v("BaseMoveSpeed", s.BaseMoveSpeed, r::kPositive);
    v("BaseCharacterPower", s.BaseCharacterPower, r::kPositive);
    v("BaseClimbSpeed", s.BaseClimbSpeed, r::kPositive);
    v("BaseSlideSpeed", s.BaseSlideSpeed, r::kPositive);
    v("BaseJumpSpeed", s.BaseJumpSpeed, r::kPositive);
    v("ThrowPower", s.ThrowPower, r::kPositive);
    v("RotateSpeed", s.RotateSpeed, r::kPositive);
    v("CompeteTimeCharacter", s.CompeteTimeCharacter, r::kNotNegative);
    v("ThroughWaitTimeCharacter", s.ThroughWaitTimeCharacter, r::kNotNegative);
    v("CompeteTimeZombie", s.CompeteTimeZombie, r::kNotNegative);
    v("ThroughWaitTimeZombie", s.ThroughWaitTimeZombie, r::kNotNegative);
    v("VerticalCheckValue", s.VerticalCheckValue, r::kUnit);
    v("ClimbAndThroughCheckValue", s.ClimbAndThroughCheckValue, r::kUnit);
    v("ClimbedVelocityVertical", s.ClimbedVelocityVertical, r::kNotNegative);
    v("ClimbedVelocityHorizontal", s.ClimbedVelocityHorizontal, r::kNotNegative);
    v("ZombieDecelerationRate", s.ZombieDecelerationRate, r::kNotNegative);
    v("ZombieDetachTime", s.ZombieDetachTime, r::kPositive);
    v("ZombieNonClingTime", s.ZombieNonClingTime, r::kNotNegative);
    v("NamePositionDelta", s.NamePositionDelta, r::kAny);
    // Bounded above as well as below, because capacities are allocated up front.
    v("ZombieMax", s.ZombieMax, r::kCapacity);
    // ReadObject goes into this record instead of testing the range, so kAny has no effect here;
    // the limits come from ZombieSetting::VisitFields.
    v("zombieSettings", s.zombieSettings, r::kAny);
}
