#pragma once
#include "level/driver/IInGameCrowd.h"
#include "platform/core/Ref.h"

class ZombieGoalProduction;
class ZombieManager;

/// The level driver's zombie crowd: the crowd manager with the zombies of the stage set up, and the
/// goal show's zombies lined up at that stage's goal, handed to the crowd when a runner arrives.
/// Main-thread only.
class InGameCrowd final : public IInGameCrowd {
public:
    InGameCrowd(ZombieManager* crowd, ZombieGoalProduction* goal_show);

    void Setup(StageController& stage) override;
    void TearDown() override;
    void StartIngame(const std::vector<Character*>& characters) override;
    void EndIngame() override;
    void ChangeSpeed(float rate, float time) override;
    void PlayGoalProduction(hd::Vector3 goal_position) override;

private:
    hd::Ref<ZombieManager> _crowd;
    hd::Ref<ZombieGoalProduction> _goal_show;
};
