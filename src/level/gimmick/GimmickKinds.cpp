/*
 * Applies the effect of each gimmick kind after Gimmick_Base has accepted a taker. Jumps, speed-up
 * and status effects go straight to the runner, the shock wave finds its targets with a physics
 * query, and slow-down and thunder pass through the level.
 */
#include "level/gimmick/GimmickKinds.h"

#include <algorithm>
#include <vector>

#include "level/gimmick/IGimmickLevel.h"
#include "level/runner/Character.h"
#include "level/runner/IRunnerZombie.h"
#include "level/runner/RunnerEffect.h"
#include "level/settings/GameConstant.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace {

using Layer = GameConstant::eLayer;
constexpr int L(Layer layer) {
    return static_cast<int>(layer);
}
// OverlapSphere takes layers as a bit mask, so each layer number becomes one shifted bit.
constexpr int kRunnerLayersAndZombies = (1 << L(Layer::Player1)) | (1 << L(Layer::Player2)) |
                                        (1 << L(Layer::Player3)) | (1 << L(Layer::Player4)) |
                                        (1 << L(Layer::SubCharacter));

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

// Half the power goes along the facing: power 10 facing +z gives (0, 10, 5). The facing's y is
// ignored, so a tilted runner gets the same lift.
void Gimmick_Jump::Activate(Character& character) {
    const float power = GameConstant::settings().GimmickJumpPower;
    const hd::Vector3 forward = character.transform()->forward();
    character.Jump({forward.x * power * 0.5f, power, forward.z * power * 0.5f}, kHighJumpTime);
}

bool Gimmick_BoostJump::IsAvairable(int character_layer) const {
    return character_layer == L(Layer::Player1);
}

// Uses world +z whatever the facing, so power 10 gives (0, 10, 10).
void Gimmick_BoostJump::Activate(Character& character) {
    const float power = GameConstant::settings().BoostGimmickJumpPower;
    character.Jump({0.0f, power, power}, kHighJumpTime);
}

void Gimmick_Invincible::Activate(Character& character) {
    RunnerEffect::PlayAt(kEffect, position());
    character.Invincible();
}

void Gimmick_Invisible::Activate(Character& character) {
    RunnerEffect::PlayAt(kEffect, position());
    character.Invisible();
}

void Gimmick_ShockWave::Activate(Character& character) {
    RunnerEffect::PlayAt(kEffect, position());
    // A runner or zombie touched by several of its colliders is knocked down once.
    std::vector<Character*> runners;
    std::vector<IRunnerZombie*> zombies;
    for (hd::Collider* collider :
         hd::Physics::OverlapSphere(position(), GameConstant::settings().ShockWaveRange, kRunnerLayersAndZombies)) {
        hd::GameObject* object = collider->gameObject();
        if (object->layer() == L(Layer::SubCharacter)) {
            AddOnce(zombies, object->GetComponentInParent<IRunnerZombie>());
        } else if (object->layer() != character.layerIndex()) {
            // The layer test already skips the taker's own layer; the pointer test below also
            // covers a taker's collider that sits on another runner layer.
            Character* runner = object->GetComponentInParent<Character>();
            if (runner != &character) AddOnce(runners, runner);
        }
    }
    for (Character* runner : runners) runner->Tumble();
    for (IRunnerZombie* zombie : zombies) zombie->Tumble();
}

void Gimmick_SpeedUp::Activate(Character& character) {
    character.SpeedUp();
}

// The taker is passed as the runner to leave out. With no level set nothing slows down, yet the
// gimmick is still used up, because the base tears it down after Activate.
void Gimmick_SpeedDown::Activate(Character& character) {
    if (IGimmickLevel* l = level()) l->SpeedDown(character);
}

void Gimmick_Thunder::Activate(Character& character) {
    if (IGimmickLevel* l = level()) l->Thunder(character);
}
