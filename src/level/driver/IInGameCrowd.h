#pragma once
#include <vector>

#include "platform/math/Vector3.h"

class Character;
class StageController;

/// The zombie crowd and the goal scene's zombies as the level driver drives them. The zombie
/// crowd's ZombieManager with its ZombieGoalProduction fills it.
class IInGameCrowd {
public:
    virtual ~IInGameCrowd() = default;
    /// Places the stage's zombies (and the goal scene's at its goal).
    virtual void Setup(StageController& stage) = 0;
    /// Clears the crowd and the goal scene's zombies.
    virtual void TearDown() = 0;
    virtual void StartIngame(const std::vector<Character*>& characters) = 0;
    virtual void EndIngame() = 0;
    /// Slows every zombie to `rate` of its speed for `time` seconds.
    virtual void ChangeSpeed(float rate, float time) = 0;
    /// The goal scene: the crowd runs towards `goal_position` with the goal scene's zombies.
    virtual void PlayGoalProduction(hd::Vector3 goal_position) = 0;
};
