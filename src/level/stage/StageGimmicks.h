#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

class Character;
class Gimmick_Base;

/// What a stage asks of its gimmick spawner. The gimmick layer's GimmickManager derives from it
/// and sits on the stage's "GimmickManager" object, above the spawn points (GimmickAllocation).
class StageGimmicks : public hd::Component {
public:
    /// Takes the racing runners for the level (the player first).
    virtual void Setup(const std::vector<Character*>& characters) = 0;
    /// The boost gimmick a little ahead of the player's start.
    virtual void SpawnBoost(hd::Vector3 player_position) = 0;
    virtual void StartInGame() = 0;
    virtual void EndInGame() = 0;
    /// Every gimmick spawned in this level, taken ones included.
    virtual const std::vector<Gimmick_Base*>& GetGimmickList() const = 0;
};
