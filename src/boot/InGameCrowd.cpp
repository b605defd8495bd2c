/*
 * Passes the level driver's calls on to the zombie crowd and to the goal show. Either may be
 * absent, and each call then skips the missing one. Setup fills both from the same stage, and
 * PlayGoalProduction later moves the show's zombies into the crowd.
 */
#include "boot/InGameCrowd.h"

#include "crowd/zombie/ZombieGoalProduction.h"
#include "crowd/zombie/ZombieManager.h"
#include "crowd/zombie/ZombiePlacement.h"
#include "framework/routine/Co.h"
#include "level/stage/StageController.h"
#include "platform/core/GameObject.h"

InGameCrowd::InGameCrowd(ZombieManager* crowd, ZombieGoalProduction* goal_show)
    : _crowd(crowd), _goal_show(goal_show) {}

void InGameCrowd::Setup(StageController& stage) {
    if (_crowd) {
        // The placements are read from the stage's own transform, which is also passed on to the
        // crowd with them.
        const std::vector<ZombiePlacement> placements = ZombiePlacement::FromStage(*stage.transform());
        _crowd->Setup(placements, stage.transform());
    }
    if (_goal_show) _goal_show->Setup(stage.goalTransform());
}

void InGameCrowd::TearDown() {
    if (_crowd) _crowd->TearDown();
    if (_goal_show) _goal_show->TearDown();
}

void InGameCrowd::StartIngame(const std::vector<Character*>& characters) {
    if (_crowd) _crowd->StartIngame(characters);
}

void InGameCrowd::EndIngame() {
    if (_crowd) _crowd->EndIngame();
}

void InGameCrowd::ChangeSpeed(float rate, float time) {
    if (_crowd) NUK::Co::Run(_crowd->ChangeSpeed(rate, time), NUK::Co::eType::Update, _crowd->gameObject());
}

void InGameCrowd::PlayGoalProduction(hd::Vector3 goal_position) {
    // The handover needs both sides: without a crowd the show is not started either.
    if (!_crowd || !_goal_show) return;
    // The show starts first, and its zombie list is read afterwards and given to the crowd with
    // the goal position.
    _goal_show->PlayGoalProduction();
    const std::vector<Zombie*> zombies = _goal_show->GetZombieList();
    _crowd->PlayGoalProduction(zombies, goal_position);
}
