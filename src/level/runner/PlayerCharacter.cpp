/*
 * Feeds the player's input into the shared runner logic. Update records presses each frame,
 * IsMoved consumes them in a physics step and banks those made while zombies cling, and
 * UpdateDetach spends that bank one press per call. Reset has to come first, because it creates
 * the input object the other methods dereference.
 */
#include "level/runner/PlayerCharacter.h"

#include "data/save/SaveDataHolder.h"
#include "framework/routine/Coroutine.h"
#include "platform/core/Transform.h"

namespace {
SystemSaveData& Record() {
    return SaveDataHolder::instance()->system_data;
}
}  // namespace

void PlayerCharacter::Reset() {
    Character::Reset();
    _input.emplace(GameConstant::settings().InputDirectionCorrectionValue);
}

void PlayerCharacter::SetUpParameterLevel() {
    const SystemSaveData& record = Record();
    SetParameterLevels(record.speed_level, record.power_level, record.technique_level);
}

PlayerSkinLoader& PlayerCharacter::SkinLoader() {
    // The layer is copied when the loader is made, so a later layer change reaches it only through
    // setLayer.
    if (!_skin_loader) _skin_loader.emplace(transform(), layerIndex());
    return *_skin_loader;
}

NUK::Routine PlayerCharacter::ChangeSkin(int skin_id, bool play_effect) {
    // Resolved once, so the base class and the model loader work with the same skin even when
    // skin_id is 0 or unknown.
    const int id = PlayerSkinLoader::RaceSkinId(skin_id, Record());
    co_yield Character::ChangeSkin(id, play_effect);
    SkinLoader().LoadModel(id, Record());
    SetSkinRig(SkinLoader().rig());
}

NUK::Routine PlayerCharacter::ChangeSkinUI(int skin_id, bool play_effect) {
    SkinLoader().ChangeSkinUI(skin_id, play_effect, Record());
    SetSkinRig(SkinLoader().rig());
    co_return;
}

void PlayerCharacter::IngameStart() {
    _input->StopTracking();
    ClearMoveInput();
    // Presses banked before the start must not shake off a zombie met in the race.
    _detach_taps = 0;
    Character::IngameStart();
}

void PlayerCharacter::Tumble() {
    Character::Tumble();
    _input->StopTracking();
    ClearMoveInput();
}

void PlayerCharacter::Update() {
    _input->PollFrame();
}

bool PlayerCharacter::IsMoved() {
    const PlayerStep step = _input->Step(Forward());
    // An empty direction leaves the last one in force, while a zero one, sent when the finger
    // lifts, does overwrite it.
    if (step.wanted_direction) setMoveVec(*step.wanted_direction);
    // A press while no zombie clings shakes nothing off later.
    _detach_taps = isClingZombie() ? _detach_taps + step.detach_taps : 0;
    return step.move;
}

void PlayerCharacter::UpdateDetach() {
    // Each press is one action, in the step after its frame; none is counted twice or lost.
    if (_detach_taps <= 0) return;
    // Three presses banked in one step therefore raise the flag on three successive calls.
    --_detach_taps;
    _is_detach_action = true;
}

NUK::Routine PlayerCharacter::Respawn() {
    co_yield Character::Respawn();
    _input->StopTracking();
}
