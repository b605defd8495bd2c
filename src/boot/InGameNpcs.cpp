/*
 * Stands between the level driver and the manager of the computer runners. Calls from the driver
 * go down to the manager, while the manager reads the stage back through the NPCStage side of this
 * object. Without a manager the calls do nothing or return empty results, so the driver needs no
 * check of its own.
 */
#include "boot/InGameNpcs.h"

#include "crowd/npc/NPCManager.h"
#include "framework/routine/Co.h"
#include "level/gimmick/Gimmick_Base.h"
#include "level/stage/StageController.h"
#include "platform/core/GameObject.h"

InGameNpcs::InGameNpcs(NPCManager* manager) : _manager(manager) {}

std::vector<Character*> InGameNpcs::Characters() const {
    // Copied one by one, because a vector of NonPlayerCharacter pointers does not convert to a
    // vector of Character pointers.
    std::vector<Character*> runners;
    if (_manager)
        for (NonPlayerCharacter* npc : _manager->GetCharacters()) runners.push_back(npc);
    return runners;
}

void InGameNpcs::StageSetup(StageController& stage) {
    _stage = &stage;
    if (!_manager) return;
    // The manager gets its stage source before its own StageSetup, and _stage is already set by
    // then, so a query made during that call sees the new stage.
    _manager->SetStage(this);
    _manager->StageSetup();
}

void InGameNpcs::Activate() {
    if (_manager) _manager->gameObject()->SetActive(true);
}

NUK::Routine InGameNpcs::InGameSetUp(const std::vector<hd::Vector3>& positions) {
    return _manager ? _manager->InGameSetUp(positions, true) : NUK::Routine{};
}

void InGameNpcs::MatchingProduction(const std::vector<hd::Vector3>& positions) {
    // Ends an earlier show first; otherwise its handle would be overwritten and could no longer be
    // ended from here.
    EndMatchingProduction();
    if (_manager)
        _show = NUK::Co::Run(_manager->MatchingProduction(positions), NUK::Co::eType::Update, _manager->gameObject());
}

void InGameNpcs::EndMatchingProduction() {
    // Walk-ins already under way go on until the runners are placed at their start points.
    if (_show) NUK::Co::End(_show);
    _show = {};
}

NUK::Routine InGameNpcs::MatchingComplete(const std::vector<hd::Transform*>& start_points) {
    return _manager ? _manager->MatchingComplete(start_points) : NUK::Routine{};
}

void InGameNpcs::IngameStart(Character& player) {
    if (_manager) _manager->IngameStart(&player);
}

void InGameNpcs::IngameEnd(Character* winner) {
    if (_manager) _manager->IngameEnd(winner);
}

Character* InGameNpcs::IsSomeoneGoal() const {
    Character* winner = nullptr;
    // The manager fills winner through the argument, and it counts only when the call returns
    // true.
    return _manager && _manager->IsSomeoneGoal(winner) ? winner : nullptr;
}

const MasterData_StageData::StageData* InGameNpcs::stageData() const {
    return _stage ? _stage->stageData() : nullptr;
}

hd::Vector3 InGameNpcs::goalPosition() const {
    const hd::Transform* goal = _stage ? _stage->goalTransform() : nullptr;
    // Falls back to the origin without a stage or goal, which a caller cannot tell from a goal
    // placed there.
    return goal ? goal->position() : hd::Vector3::zero();
}

void InGameNpcs::FillGimmicks(NPCThoughtSnapshot& snapshot) const {
    if (!_stage) return;
    for (const hd::Ref<Gimmick_Base>& gimmick : _stage->GetGimmickList())
        if (gimmick) snapshot.AddGimmick(gimmick->position(), gimmick->isAvailable());
}
