#include "level/stage/CoinObject.h"

#include "data/haptics/Haptics.h"
#include "data/save/SaveDataHolder.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "level/settings/GameSounds.h"
#include "platform/core/GameObject.h"

void CoinObject::Start() {
    _gain_coin_num = GameConstant::settings().IngameCoinValue;
    StagePickup::Start();
}

void CoinObject::OnPickup() {
    NUK::Co::Run(GetProduction(), NUK::CoroutineManager::eType::Update, gameObject());
    if (SaveDataHolder::IsAvailable()) {
        SystemSaveData& record = SaveDataHolder::instance()->system_data;
        record.setInStageCoinNum(record.inStageCoinNum() + _gain_coin_num);
    }
    Haptics::Light();
    // A row of coins is run through in quick succession: each restarts the one chime.
    GameSounds::PlayRestart(GameSounds::kCoin);
}

NUK::Routine CoinObject::GetProduction() {
    // Disabled at once, so the stage no longer counts it as remaining.
    setEnabled(false);
    co_yield NUK::TweenUtility::PlayWhileEnd(_tween, "get");
    gameObject()->SetActive(false);
}
