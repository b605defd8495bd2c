/*
 * Shows a confetti burst with its sound and stops it again. Play makes sure the emitter has been
 * looked up before starting it; PlayWhileEnd adds the wait and then calls Stop, which hides the
 * object only when it also clears the pieces.
 */
#include "rewards/coin/Item_Confetti.h"

#include "framework/menu/ResourcePack.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "level/settings/GameSounds.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

using NUK::Routine;

Item_Confetti* Item_Confetti::Rent() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<Item_Confetti>(kFileName) : nullptr;
}

void Item_Confetti::Awake() {
    // The search runs once, even if it finds nothing, and an emitter already set is kept.
    if (_looked_up) return;
    _looked_up = true;
    if (!_particle) _particle = gameObject()->GetComponentInChildren<hd::ParticleSystem>(true);
}

void Item_Confetti::OnCloned(const hd::CloneMap& map) {
    map.Remap(_particle);
    map.Remap(_target);
}

hd::GameObject* Item_Confetti::Target() {
    return _target ? _target.get() : gameObject();
}

void Item_Confetti::Play() {
    // A rented item may not have been awake yet: it waits inactive in its pool.
    Awake();
    GameSounds::Play(GameSounds::kReward);
    if (!_particle) return;
    Target()->SetActive(true);
    _particle->Play();
}

Routine Item_Confetti::PlayWhileEnd() {
    Play();
    // An emitter that did not start playing is not waited for.
    if (_particle && _particle->isPlaying()) co_yield NUK::Wait::Seconds(kPlaySeconds);
    Stop(false);
}

void Item_Confetti::Stop(bool is_clear) {
    if (!_particle) return;
    _particle->Stop(true,
                    is_clear ? hd::eParticleStop::StopEmittingAndClear : hd::eParticleStop::StopEmitting);
    if (is_clear) Target()->SetActive(false);
}
