#pragma once
#include "crowd/npc/NPCThoughtSnapshot.h"
#include "data/masterdata/MasterData_StageData.h"
#include "platform/math/Vector3.h"

/// The stage the opponents race on, as they read it. The level driver fills it from its stage
/// controller and gimmick spawner; tests from a course of their own. Main thread.
class NPCStage {
public:
    virtual ~NPCStage() = default;
    /// The stage's master-data row; null when the stage has none (the opponents take no correction).
    virtual const MasterData_StageData::StageData* stageData() const = 0;
    virtual hd::Vector3 goalPosition() const = 0;
    /// Appends the stage's gimmicks in list order (snapshot.AddGimmick), a taken one with its
    /// trigger disabled.
    virtual void FillGimmicks(NPCThoughtSnapshot& snapshot) const = 0;
};
