/*
 * Runs a single countdown that switching on sets to the full active time, and switches the object
 * off when it reaches zero.
 */
#include "level/runner/CharacterChainHit.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void CharacterChainHit::SetEnable(bool enable) {
    _remaining = enable ? kActiveTime : 0.0f;
    gameObject()->SetActive(enable);
}

void CharacterChainHit::Update() {
    if (_remaining <= 0.0f) return;
    _remaining -= hd::Time::deltaTime();
    if (_remaining <= 0.0f) SetEnable(false);
}
