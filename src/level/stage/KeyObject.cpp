/*
 * Answers a key pickup with two routines side by side: one plays the key's "get" tween and then
 * switches the key off, the other opens the counter, waits and adds one key.
 */
#include "level/stage/KeyObject.h"

#include "data/haptics/Haptics.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "level/settings/GameSounds.h"
#include "level/stage/RareCoinCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

constexpr const char* kCounterName = "Canvas_Coin";

// Gives null unless the canvas really carries a RareCoinCounter, so the caller can use the
// component unchecked.
hd::GameObject* RentCounter() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    hd::GameObject* canvas = pack ? pack->Rent<hd::GameObject>(kCounterName) : nullptr;
    return canvas && canvas->GetComponent<RareCoinCounter>() ? canvas : nullptr;
}

}  // namespace

void KeyObject::OnPickup() {
    NUK::Co::Run(GetProduction(), NUK::CoroutineManager::eType::Update, gameObject());
    // Without save data the key is not counted, but it still vanishes with its sound and
    // vibration.
    if (SaveDataHolder::IsAvailable()) {
        // The count runs on the counter's canvas, whose life it shares; the key hides meanwhile.
        if (hd::GameObject* canvas = RentCounter())
            NUK::Co::Run(CountKey(canvas->GetComponent<RareCoinCounter>()),
                         NUK::CoroutineManager::eType::Update, canvas);
        else
            hd::Log::Error("stage", "a key was picked up but there is no key counter \"{}\"", kCounterName);
    }
    Haptics::Light();
    GameSounds::Play(GameSounds::kKey);
}

NUK::Routine KeyObject::CountKey(RareCoinCounter* counter) {
    // Each step waits for the one before, so the key is added to a counter already open.
    co_yield counter->OpenRareCoin();
    co_yield NUK::Wait::Seconds(kCountDelay);
    co_yield counter->GetRareCoin(1, true);
}

NUK::Routine KeyObject::GetProduction() {
    co_yield NUK::TweenUtility::PlayWhileEnd(_tween, "get");
    // The key stays enabled until its tween has ended.
    setEnabled(false);
    gameObject()->SetActive(false);
}
