#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class Character;

/// What a runner asks of the level it races in. The level driver (Menu_InGame with its stage)
/// fills it and hands it to every runner it owns.
class IRunnerLevel {
public:
    virtual ~IRunnerLevel() = default;
    /// Makes the physics ignore (or restore) collisions between the runner and the other runners
    /// and the zombies.
    virtual void Invisible(Character& target_character, bool enable) = 0;
    /// The stage's player start point; false when no stage is loaded.
    virtual bool GetPlayerStart(hd::Vector3& position, hd::Quaternion& rotation) const = 0;
};

/// The camera's part in the winner's goal walk. The main camera (MainCameraController) fills it.
class IGoalCamera {
public:
    virtual ~IGoalCamera() = default;
    /// Looks at the winner walking into the helicopter for `time` seconds.
    virtual void PlayNoramlGoalLookProduction(float time) = 0;
    /// The view of the helicopter leaving with the winner.
    virtual void PlayNormalGoalProduction() = 0;
};
