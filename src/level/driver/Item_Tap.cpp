/*
 * Shows a hint and its effect for as long as the watched runner has zombies clinging to it. Setup
 * starts the tweens while the hint is still transparent, and LateUpdate then only switches the
 * alpha and the effect.
 */
#include "level/driver/Item_Tap.h"

#include "crowd/effect/EffectPlayer.h"
#include "framework/routine/Co.h"
#include "level/runner/Character.h"
#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

void Item_Tap::Awake() {
    _tweens = NUK::TweenUtility::GetTweens(gameObject(), "", true);
    SetAlpha(0.0f);
}

void Item_Tap::OnCloned(const hd::CloneMap& map) {
    map.Remap(_canvas_group);
    map.Remap(_effect_root);
}

void Item_Tap::OnDestroy() {
    StopEffect();
}

void Item_Tap::Setup(Character* character) {
    _character = character;
    SetAlpha(0.0f);
    NUK::TweenUtility::Reset(_tweens);
    NUK::TweenUtility::Play(_tweens);
}

void Item_Tap::TearDown() {
    _character = nullptr;
    SetAlpha(0.0f);
    NUK::TweenUtility::Reset(_tweens);
    StopEffect();
}

bool Item_Tap::isShown() const {
    return _canvas_group && _canvas_group->alpha() > 0.0f;
}

void Item_Tap::LateUpdate() {
    if (!_character) return;
    if (_character->isClingZombie()) {
        SetAlpha(1.0f);
        // LateUpdate comes here every frame of a cling, so the held effect keeps a second one from
        // being created.
        if (!_effect) {
            _effect = EffectPlayer::Create(kEffectId, _effect_root.get(), std::nullopt, true);
            if (_effect) NUK::Co::Run(_effect->Play());
        }
    } else {
        SetAlpha(0.0f);
        StopEffect();
    }
}

void Item_Tap::SetAlpha(float alpha) {
    if (_canvas_group) _canvas_group->setAlpha(alpha);
}

void Item_Tap::StopEffect() {
    // Stop is started before the pointer is dropped, since it needs the effect.
    if (_effect) NUK::Co::Run(_effect->Stop(false));
    _effect.reset();
}
