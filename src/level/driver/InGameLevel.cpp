/*
 * Applies level-wide effects to the list of racing runners and, for a slowdown, to the crowd.
 * Invisibility works on the physics layers: the set of invisible runners decides which layer pairs
 * ignore each other. Setup comes first, since it supplies the stage, crowd and runners that the
 * other methods use, and it undoes the ignored pairs of the level before.
 */
#include "level/driver/InGameLevel.h"

#include "crowd/effect/EffectPlayer.h"
#include "framework/routine/Co.h"
#include "level/driver/IInGameCrowd.h"
#include "level/runner/Character.h"
#include "level/settings/GameConstant.h"
#include "level/settings/GameSounds.h"
#include "level/stage/StageController.h"
#include "platform/physics/Physics.h"

namespace {

// Create may give nothing, in which case no effect is shown; otherwise the effect plays on its own
// and the caller does not wait.
void PlayAt(EffectPlayer::eEffect effect, hd::Vector3 position) {
    if (auto fx = EffectPlayer::Create(effect, nullptr, position)) NUK::Co::Run(fx->Play());
}

}  // namespace

void InGameLevel::Setup(StageController* stage, std::vector<Character*> characters, IInGameCrowd* crowd) {
    // Has to run before the lists are replaced: it needs the old runners to find the pairs to
    // restore, and those still marked invisible must be alive.
    RestoreAll();
    _stage = stage;
    _crowd = crowd;
    _characters = std::move(characters);
    for (Character* character : _characters) character->SetLevel(this);
}

// A null ignore_character matches no runner, so everyone is slowed.
void InGameLevel::SpeedDown(const Character* ignore_character) {
    for (Character* character : _characters)
        if (character != ignore_character) character->SpeedDown();
    const GameSettings& s = GameConstant::settings();
    if (_crowd) _crowd->ChangeSpeed(s.GimmickSpeedDownRate, s.GimmickSpeedDownTime);
}

void InGameLevel::Thunder(const Character* ignore_character) {
    GameSounds::Play(GameSounds::kThunder);
    for (Character* character : _characters) {
        if (character == ignore_character) continue;
        const hd::Vector3 position = character->GetPosition();
        PlayAt(EffectPlayer::eEffect::Thunder, position);
        PlayAt(EffectPlayer::eEffect::Thunder_Sub, position);
        character->Thunder();
    }
}

void InGameLevel::Invisible(Character& target_character, bool enable) {
    if (enable)
        _invisible.insert(&target_character);
    else
        _invisible.erase(&target_character);
    // The set is updated first, then each pair is worked out from both runners. If A and B are
    // both invisible and A reappears, the pair A-B stays ignored because B is still in the set.
    const bool target_invisible = _invisible.contains(&target_character);
    for (Character* other : _characters)
        if (other != &target_character)
            hd::Physics::IgnoreLayerCollision(target_character.layerIndex(), other->layerIndex(),
                                              target_invisible || _invisible.contains(other));
    hd::Physics::IgnoreLayerCollision(target_character.layerIndex(),
                                      static_cast<int>(GameConstant::eLayer::SubCharacter), target_invisible);
}

// Without a stage the result is false and both outputs are left untouched.
bool InGameLevel::GetPlayerStart(hd::Vector3& position, hd::Quaternion& rotation) const {
    return _stage && _stage->TryGetPlayerStartPosition(position, rotation);
}

// Undoes what Invisible set, for each runner still in the set; on the first Setup the set is empty
// and nothing happens.
void InGameLevel::RestoreAll() {
    for (const Character* target : _invisible) {
        for (Character* other : _characters)
            if (other != target)
                hd::Physics::IgnoreLayerCollision(target->layerIndex(), other->layerIndex(), false);
        hd::Physics::IgnoreLayerCollision(target->layerIndex(),
                                          static_cast<int>(GameConstant::eLayer::SubCharacter), false);
    }
    _invisible.clear();
}
