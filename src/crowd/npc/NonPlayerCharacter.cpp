/*
 * Drives a computer runner on top of Character. Set-up draws random percentages and levels from a
 * stage row, lets the base set itself up, then picks a style whose weights steer the runner.
 * During the race ThoughtInput hands position, facing, state and weights to the thought step, and
 * TakeThought stores the resulting directions for the base to use. A timer stands in for the
 * player's tapping while zombies cling. The drawn values persist until the next set-up, and the
 * parameter getters apply them on each call.
 */
#include "crowd/npc/NonPlayerCharacter.h"

#include <algorithm>

#include "crowd/npc/NPCStage.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_NpcData.h"
#include "data/save/SaveDataHolder.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr std::string_view kLogTag = "npc";
using Motion = GameConstant::eCharacterMotion;
using StageData = MasterData_StageData::StageData;
// Summed steps of 0.02 fall short of their exact total by a few ulps.
constexpr float kIntervalSlack = 1e-5f;

const GameSettings& S() {
    return GameConstant::settings();
}
SystemSaveData& Record() {
    return SaveDataHolder::instance()->system_data;
}

// A uniform integer of the inclusive range [a, b]; a reversed range reads the same way round.
int Inclusive(int a, int b) {
    // The integer Range excludes its upper bound, hence the + 1: for 5 and 3 it becomes Range(3,
    // 6), which yields 3, 4 or 5.
    return hd::Random::Range(std::min(a, b), std::max(a, b) + 1);
}

// Null when the master data is not available, so callers test the result before they look up a
// row.
template <class T>
std::shared_ptr<const T> Table() {
    return MasterDataManager::IsAvailable() ? MasterDataManager::instance()->Get<T>() : nullptr;
}

}  // namespace

// --- Parameters ---

float NonPlayerCharacter::characterPower() const {
    // The drawn value is a percentage: 120 multiplies the base value by 1.2 and 100 leaves it as
    // it is, before the settings' factor is applied.
    return Character::characterPower() * (_parameter_collection_power / 100.0f) * S().NPCPowerCollection;
}
float NonPlayerCharacter::characterSpeed() const {
    return Character::characterSpeed() * (_parameter_collection_speed / 100.0f) * S().NPCSpeedCollection;
}
float NonPlayerCharacter::characterTechnique() const {
    return Character::characterTechnique() * (_parameter_collection_technique / 100.0f) *
           S().NPCTechniqueCollection;
}

void NonPlayerCharacter::SetUpParameterLevel() {
    // The order here is speed, power, technique, unlike the power-first order used elsewhere. All
    // three are plain ints, so a swap would compile unnoticed.
    SetParameterLevels(_level_collection_speed, _level_collection_power, _level_collection_technique);
}

// --- Set-up ---

void NonPlayerCharacter::DrawCorrections() {
    // Once every level has been cleared the opponents race as on the last level, whatever is played.
    std::shared_ptr<const MasterData_StageData> table;
    const StageData* row = nullptr;
    if (Record().allClearedLevel > 0) {
        // Kept in the outer variable so that the table stays alive while its row is read further
        // down.
        table = Table<MasterData_StageData>();
        row = table ? table->Find(S().PlayerLevelMax) : nullptr;
    } else if (_stage) {
        row = _stage->stageData();
    }
    if (!row) {
        // A stage may come without its row: the opponents race uncorrected.
        _parameter_collection_power = _parameter_collection_speed = _parameter_collection_technique = 100.0f;
        _level_collection_power = _level_collection_speed = _level_collection_technique = 1;
        return;
    }
    // The row stores offsets from 100 percent: a range of -10 to 20 draws a percentage from 90 to
    // 120.
    _parameter_collection_power = static_cast<float>(
        Inclusive(row->npc_parameter_collection_power_min, row->npc_parameter_collection_power_max) + 100);
    _parameter_collection_speed = static_cast<float>(
        Inclusive(row->npc_parameter_collection_speed_min, row->npc_parameter_collection_speed_max) + 100);
    _parameter_collection_technique = static_cast<float>(
        Inclusive(row->npc_parameter_collection_technique_min, row->npc_parameter_collection_technique_max) +
        100);
    // Levels are used as drawn, without the 100 that is added to the percentages.
    _level_collection_power =
        Inclusive(row->npc_level_collection_power_min, row->npc_level_collection_power_max);
    _level_collection_speed =
        Inclusive(row->npc_level_collection_speed_min, row->npc_level_collection_speed_max);
    _level_collection_technique =
        Inclusive(row->npc_level_collection_technique_min, row->npc_level_collection_technique_max);
}

void NonPlayerCharacter::Setup(hd::Vector3 position, hd::Quaternion rotation, int layer_index,
                               std::string user_name, bool is_title) {
    // Comes before the base set-up because the overridden getters and SetUpParameterLevel read the
    // drawn values; drawn later, they would still be those of the previous set-up or the defaults.
    DrawCorrections();
    Character::Setup(position, rotation, layer_index, std::move(user_name), is_title);
    _zombie_search_range = S().ZombieSearchRange;
    _detach_frequency = S().DetachFrequency;
    _detach_interval_time = 0.0f;
    // Max is the excluded upper bound, so it is never drawn as a style.
    SetStyle(static_cast<eNPCStyle>(hd::Random::Range(0, static_cast<int>(eNPCStyle::Max))));
}

void NonPlayerCharacter::SetStyle(eNPCStyle style) {
    _style = style;
    // Cleared first so a missing row does not leave the weights of the previous style. With all
    // weights at zero a candidate scores 100, or 200 over ground, so the runner takes the first
    // heading from its facing that has ground.
    _collection_data = {};
    const auto styles = Table<MasterData_NpcData>();
    if (const auto* row = styles ? styles->Find(static_cast<int>(_style)) : nullptr) {
        // Filled by position: the values must stay in the field order of NpcCollectionData, since
        // all are floats and a mix-up would go unnoticed.
        _collection_data = {
            row->goal_direction,    row->turn_direction, row->player_direction, row->zombie_direction,
            row->gimmick_direction, row->course_out,     row->static_wall,      row->zombie};
    } else {
        hd::Log::Error(kLogTag, "no steering weights for style {}; the opponent steers without any",
                       static_cast<int>(_style));
    }
}

PlayerSkinLoader& NonPlayerCharacter::SkinLoader() {
    // Created on first use and kept, so later skin changes go through the same loader.
    if (!_skin_loader) _skin_loader.emplace(transform(), layerIndex());
    return *_skin_loader;
}

NUK::Routine NonPlayerCharacter::ChangeSkin(int skin_id, bool play_effect) {
    co_yield Character::ChangeSkin(skin_id, play_effect);
    const int id = skin_id > 0 ? skin_id : Record().chara_skinId;
    // The loader may have been created under an earlier layer, so the current one is set again
    // before the model is loaded.
    SkinLoader().setLayer(layerIndex());
    SkinLoader().LoadModel(id, Record());
    // Handed over only after the load, so that the rig belongs to the new model.
    SetSkinRig(SkinLoader().rig());
    if (skin()) skin()->SetColorDark(false);
}

// --- The race ---

bool NonPlayerCharacter::IsMoved() {
    return state() != eCharacterState::LiftUp;
}

void NonPlayerCharacter::UpdateDetach() {
    // The timer is neither advanced nor reset while no zombie clings, so time already gathered
    // counts towards the first tap of the next cling.
    if (!isClingZombie()) return;
    // The step a tap falls in counts towards its interval, so DetachFrequency taps fit in every
    // ZombieDetachTime (with the defaults one every fifth step); the remainder carries over.
    const float interval = S().ZombieDetachTime / _detach_frequency;
    _detach_interval_time += hd::Time::fixedDeltaTime();
    if (_detach_interval_time + kIntervalSlack >= interval) {
        // The slack can trigger a tap just short of the interval, and the remainder would then be
        // negative: 0.099999 - 0.1 is clamped to 0. A step sets at most one tap, even if more than
        // one interval has passed.
        _detach_interval_time = std::max(0.0f, _detach_interval_time - interval);
        _is_detach_action = true;
    }
}

CharacterStatus NonPlayerCharacter::GetStatusForZombie() {
    // Called for its effect on the shared record. The range is written afterwards so that the base
    // cannot overwrite it.
    Character::GetStatusForZombie();
    statusForZombie().zombieSearchRange = _zombie_search_range;
    return statusForZombie();
}

NPCThoughtOpponent NonPlayerCharacter::ThoughtInput() const {
    // A copy by value, so the worker loops read plain data and do not touch the runner.
    NPCThoughtOpponent o;
    o.position = GetPosition();
    o.forward = transform()->forward();
    o.nearest_zombie_direction = nearestZombieDirection();
    o.state = state();
    o.weights = _collection_data;
    return o;
}

void NonPlayerCharacter::TakeThought(const NPCThought& thought) {
    SetGimmickJobParameter(thought.nearest_gimmick_direction);
    setMoveVec(thought.wanted_direction);
}

// --- The walk-in ---

NUK::Routine NonPlayerCharacter::MatchingProduction(hd::Vector3 to_position) {
    const hd::Vector3 from = GetPosition();
    const hd::Vector3 target{to_position.x, from.y, to_position.z};
    const hd::Vector3 d{to_position.x - from.x, 0.0f, to_position.z - from.z};
    const float walk_time = GoalWalkTime(from, to_position);
    // A target almost at the runner's own spot gives no usable direction, so the current rotation
    // is kept. Squared lengths are compared to avoid a square root.
    const hd::Quaternion look = d.sqrMagnitude() > kMinTurnDirection * kMinTurnDirection
                                    ? hd::Quaternion::LookRotation(d, hd::Vector3::up())
                                    : transform()->rotation();
    if (skin()) skin()->PlayMotion(Motion::Run00, true);
    auto place = [this, look](hd::Vector3 p) {
        SetTransform(p, look);
        // Stops the body after each placement, so that leftover motion does not carry the runner
        // off the path.
        if (hd::Rigidbody* body = rigidbody()) body->Stop();
    };
    place(from);
    // The first pass places the runner at its start, and the loop ends before the fraction reaches
    // 1. With a walk time of 1 and frames of 0.4 it places at 0, 0.4 and 0.8, so the placement
    // after the loop is what brings it onto the target. A walk time of 0 skips the loop and its
    // division.
    for (float t = 0.0f; t < walk_time; t += hd::Time::deltaTime()) {
        place(hd::Vector3::Lerp(from, target, t / walk_time));
        co_yield nullptr;
    }
    if (skin()) skin()->PlayMotion(Motion::LookAround, true);
    place(target);
    co_yield nullptr;
}
