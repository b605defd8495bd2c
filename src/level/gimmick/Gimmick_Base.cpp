/*
 * Takes a gimmick from the resource pack to its use by a runner. Spawn rents the prefab and Setup
 * places and arms it; OnTriggerStay then picks the taker, runs the kind's Activate, reports
 * through the hook and tears the gimmick down. The collider's enabled flag marks a gimmick that
 * can still be taken.
 */
#include "level/gimmick/Gimmick_Base.h"

#include <fmt/format.h>

#include "data/haptics/Haptics.h"
#include "framework/menu/ResourcePack.h"
#include "level/gimmick/IGimmickLevel.h"
#include "level/runner/Character.h"
#include "level/runner/RunnerEffect.h"
#include "level/settings/GameConstant.h"
#include "level/settings/GameSounds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

// Copies the component base alone, so a clone does not share the source's collider or tweens; Bind
// looks up its own.
Gimmick_Base::Gimmick_Base(const Gimmick_Base& other) : hd::Component(other) {}

// Pads to two digits: id 3 gives "Gimmick_03".
std::string Gimmick_Base::PrefabName(int gimmick_id) {
    return fmt::format("Gimmick_{:02}", gimmick_id);
}

Gimmick_Base* Gimmick_Base::Spawn(int gimmick_id, hd::Transform* parent, hd::Vector3 position) {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    const std::string name = PrefabName(gimmick_id);
    Gimmick_Base* gimmick = pack ? pack->Rent<Gimmick_Base>(name) : nullptr;
    if (!gimmick) {
        hd::Log::Warning("gimmick", "no prefab {} in the resource pack", name);
        return nullptr;
    }
    gimmick->_gimmick_id = gimmick_id;
    gimmick->Setup(parent, position);
    RunnerEffect::PlayAt(kSpawnEffect, position + hd::Vector3{0.0f, kSpawnEffectHeight, 0.0f});
    return gimmick;
}

void Gimmick_Base::Awake() {
    Bind();
}

// Called from both Awake and Setup, so Setup does not depend on Awake having run; what is already
// found is kept.
void Gimmick_Base::Bind() {
    if (!_collider) _collider = GetComponent<hd::Collider>();
    if (_tweens.empty()) _tweens = NUK::TweenUtility::GetTweens(gameObject(), "", true);
}

void Gimmick_Base::Setup(hd::Transform* parent, hd::Vector3 position) {
    Bind();
    transform()->SetParent(parent, true);
    // Set after the parent, so the gimmick ends at this world position wherever the parent stands.
    transform()->setPosition(position);
    NUK::TweenUtility::Reset(_tweens, "", false, true);
    // Needed for a reused gimmick, whose collider was switched off by its last taking or TearDown.
    if (_collider) _collider->setEnabled(true);
    gameObject()->SetActive(true);
    NUK::TweenUtility::Play(_tweens, kIdleGroup);
}

void Gimmick_Base::TearDown() {
    if (_collider) _collider->setEnabled(false);
    gameObject()->SetActive(false);
}

bool Gimmick_Base::isAvailable() const {
    return _collider && _collider->enabled() && gameObject()->activeInHierarchy();
}

hd::Vector3 Gimmick_Base::position() const {
    return transform()->position();
}

bool Gimmick_Base::IsAvairable(int /*character_layer*/) const {
    return true;
}

void Gimmick_Base::OnTriggerStay(hd::Collider* other) {
    if (!isAvailable() || !other) return;
    // Only the collider that carries the runner itself takes, so one runner takes once.
    Character* runner = other->GetComponent<Character>();
    if (!runner || !runner->IsGimmickAvairable() || !IsAvairable(runner->layerIndex())) return;
    // Switched off before any effect runs, so a second runner touching the gimmick fails the
    // isAvailable test.
    _collider->setEnabled(false);
    // Flavour text, haptics and sound are for the player's layer; other runners take without them.
    if (other->gameObject()->layer() == static_cast<int>(GameConstant::eLayer::Player1)) {
        if (_level) _level->ShowFlavor(-1);
        Haptics::Medium();
        GameSounds::Play(GameSounds::kPowerUp);
    }
    Activate(*runner);
    if (_on_taken) _on_taken(*this, *runner);
    TearDown();
}
