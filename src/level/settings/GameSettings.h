#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "level/settings/ZombieSetting.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

/// The tuning record: every tunable of a level and of the screens around it, with its default.
/// Read-only once loaded; reached through GameConstant::settings().
struct GameSettings {
    int UsernameMaxLength = 20;
    int MaxCoinNum = 9999;
    int MaxRareCoinNum = 1;
    int PlayerLevelMax = 99;
    std::string LisencePolicyURL = "https://hordedash.example/privacy/";
    std::string TermsOfUseURL = "https://hordedash.example/terms/";
    std::string VrelGmaesURL = "https://hordedash.example/";
    std::string PlayerDefaultName = "Player1";
    int InterstitialStopLevel = 3;
    int DaylySpinSpanSec = 10800;
    int FirstGiftCoin = 200;
    std::array<int, 5> GiftLottery{50, 20, 15, 10, 5};
    std::array<int, 5> GiftGetCoin{50, 100, 250, 500, 500};
    std::array<int, 4> ChestLottery{50, 20, 15, 10};
    std::array<int, 4> ChestGetCoin{25, 50, 100, 200};
    int ChestFirstSkinId = 13;
    int ChestSecondSkinId = 11;
    int LocalNotificationOpenLevel = 3;
    int SkinPameterMax = 5;
    int PameterLevelMax = 30;
    hd::Color SkinDarkColor{0.1f, 0.1f, 0.12f, 0.95f};
    float SkinIconSize = 100.0f;
    int DefaultResultCoinValue = 200;
    int RewardBoostValue = 3;
    /// Resource name of the material shown on an invisible runner; empty = none.
    std::string OnryOutlineMaterial;
    int RespawnHeight = -5;
    float CameraFollowLerpTime = 5.0f;
    float GimmickSpawnSpan = 1.0f;
    float GimmickSpawnRate = 0.5f;
    float GimmickJumpPower = 30.0f;
    float BoostGimmickJumpPower = 30.0f;
    float GimmickSpeedUpRate = 2.0f;
    float GimmickSpeedUpTime = 5.0f;
    float GimmickSpeedDownRate = 0.2f;
    float GimmickSpeedDownTime = 3.0f;
    float ShockWaveRange = 4.0f;
    float TumbleTime = 1.0f;
    float GimmickInvisibleTime = 5.0f;
    float GimmickInvincibleTime = 5.0f;
    float GimmickInvincibleRate = 1.1f;
    float ThunderTime = 3.0f;
    std::array<int, 4> GimmickRankingWeights{100, 30, 10, 5};
    std::array<int, 4> GimmickRankingActivateRate{100, 100, 100, 100};
    float GoalProductionWaitAtWin = 5.0f;
    float GoalProductionWaitAtLose = 3.0f;
    int GimmickMax = 100;
    float CompeteEffectSpan = 0.25f;
    int IngameCoinValue = 1;
    float InputDirectionCorrectionValue = 4.0f;
    /// One entry per computer runner, in their order; empty makes level set-up give up.
    std::vector<hd::Vector3> NpcAssembleOffset{hd::Vector3{}, hd::Vector3{}, hd::Vector3{}};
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
    hd::Vector3 NamePositionDelta{0.0f, 1.5f, 0.0f};
    int ZombieMax = 500;
    ZombieSetting zombieSettings;

    /// Clamps a runner's parameter level to 1..PameterLevelMax.
    int ClampParameterLevel(int level) const;

    /// Reads a settings file: one key per field; a missing key keeps its default. An unknown key,
    /// a value of the wrong type or an unreadable file is reported (standard error and the event
    /// stream, with the field's name) and the default is kept.
    static std::shared_ptr<const GameSettings> LoadFile(const std::string& path);
    /// The same from text; `source` names it in the reports. Returns how many problems were found.
    static int ReadJson(std::string_view text, std::string_view source, GameSettings& out);
    /// settings/GameSettings.json under the assets folder.
    static std::string DefaultPath();

    template <class Self, class Visitor>
    static void VisitFields(Self& s, Visitor&& v);
};

template <class Self, class Visitor>
void GameSettings::VisitFields(Self& s, Visitor&& v) {
    v("UsernameMaxLength", s.UsernameMaxLength);
    v("MaxCoinNum", s.MaxCoinNum);
    v("MaxRareCoinNum", s.MaxRareCoinNum);
    v("PlayerLevelMax", s.PlayerLevelMax);
    v("LisencePolicyURL", s.LisencePolicyURL);
    v("TermsOfUseURL", s.TermsOfUseURL);
    v("VrelGmaesURL", s.VrelGmaesURL);
    v("PlayerDefaultName", s.PlayerDefaultName);
    v("InterstitialStopLevel", s.InterstitialStopLevel);
    v("DaylySpinSpanSec", s.DaylySpinSpanSec);
    v("FirstGiftCoin", s.FirstGiftCoin);
    v("GiftLottery", s.GiftLottery);
    v("GiftGetCoin", s.GiftGetCoin);
    v("ChestLottery", s.ChestLottery);
    v("ChestGetCoin", s.ChestGetCoin);
    v("ChestFirstSkinId", s.ChestFirstSkinId);
    v("ChestSecondSkinId", s.ChestSecondSkinId);
    v("LocalNotificationOpenLevel", s.LocalNotificationOpenLevel);
    v("SkinPameterMax", s.SkinPameterMax);
    v("PameterLevelMax", s.PameterLevelMax);
    v("SkinDarkColor", s.SkinDarkColor);
    v("SkinIconSize", s.SkinIconSize);
    v("DefaultResultCoinValue", s.DefaultResultCoinValue);
    v("RewardBoostValue", s.RewardBoostValue);
    v("OnryOutlineMaterial", s.OnryOutlineMaterial);
    v("RespawnHeight", s.RespawnHeight);
    v("CameraFollowLerpTime", s.CameraFollowLerpTime);
    v("GimmickSpawnSpan", s.GimmickSpawnSpan);
    v("GimmickSpawnRate", s.GimmickSpawnRate);
    v("GimmickJumpPower", s.GimmickJumpPower);
    v("BoostGimmickJumpPower", s.BoostGimmickJumpPower);
    v("GimmickSpeedUpRate", s.GimmickSpeedUpRate);
    v("GimmickSpeedUpTime", s.GimmickSpeedUpTime);
    v("GimmickSpeedDownRate", s.GimmickSpeedDownRate);
    v("GimmickSpeedDownTime", s.GimmickSpeedDownTime);
    v("ShockWaveRange", s.ShockWaveRange);
    v("TumbleTime", s.TumbleTime);
    v("GimmickInvisibleTime", s.GimmickInvisibleTime);
    v("GimmickInvincibleTime", s.GimmickInvincibleTime);
    v("GimmickInvincibleRate", s.GimmickInvincibleRate);
    v("ThunderTime", s.ThunderTime);
    v("GimmickRankingWeights", s.GimmickRankingWeights);
    v("GimmickRankingActivateRate", s.GimmickRankingActivateRate);
    v("GoalProductionWaitAtWin", s.GoalProductionWaitAtWin);
    v("GoalProductionWaitAtLose", s.GoalProductionWaitAtLose);
    v("GimmickMax", s.GimmickMax);
    v("CompeteEffectSpan", s.CompeteEffectSpan);
    v("IngameCoinValue", s.IngameCoinValue);
    v("InputDirectionCorrectionValue", s.InputDirectionCorrectionValue);
    v("NpcAssembleOffset", s.NpcAssembleOffset);
    v("NpcBeforeAssembleOffset", s.NpcBeforeAssembleOffset);
    v("ZombieSearchRange", s.ZombieSearchRange);
    v("GimmickSearchRange", s.GimmickSearchRange);
    v("DetachFrequency", s.DetachFrequency);
    v("NPCPowerCollection", s.NPCPowerCollection);
    v("NPCSpeedCollection", s.NPCSpeedCollection);
    v("NPCTechniqueCollection", s.NPCTechniqueCollection);
    v("SkinPameterCorrection", s.SkinPameterCorrection);
    v("BaseMoveSpeed", s.BaseMoveSpeed);
    v("BaseCharacterPower", s.BaseCharacterPower);
    v("BaseClimbSpeed", s.BaseClimbSpeed);
    v("BaseSlideSpeed", s.BaseSlideSpeed);
    v("BaseJumpSpeed", s.BaseJumpSpeed);
    v("ThrowPower", s.ThrowPower);
    v("RotateSpeed", s.RotateSpeed);
    v("CompeteTimeCharacter", s.CompeteTimeCharacter);
    v("ThroughWaitTimeCharacter", s.ThroughWaitTimeCharacter);
    v("CompeteTimeZombie", s.CompeteTimeZombie);
    v("ThroughWaitTimeZombie", s.ThroughWaitTimeZombie);
    v("VerticalCheckValue", s.VerticalCheckValue);
    v("ClimbAndThroughCheckValue", s.ClimbAndThroughCheckValue);
    v("ClimbedVelocityVertical", s.ClimbedVelocityVertical);
    v("ClimbedVelocityHorizontal", s.ClimbedVelocityHorizontal);
    v("ZombieDecelerationRate", s.ZombieDecelerationRate);
    v("ZombieDetachTime", s.ZombieDetachTime);
    v("ZombieNonClingTime", s.ZombieNonClingTime);
    v("NamePositionDelta", s.NamePositionDelta);
    v("ZombieMax", s.ZombieMax);
    v("zombieSettings", s.zombieSettings);
}
