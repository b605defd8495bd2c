#pragma once
#include <vector>

#include "crowd/npc/NPCStage.h"
#include "level/driver/IInGameNpcs.h"
#include "platform/core/Ref.h"

class NPCManager;

/// The level driver's computer runners: the opponents' manager with its three runners, racing the
/// stage the driver set up. The opponents read that stage's row, goal and live gimmicks through it.
/// Main-thread only.
class InGameNpcs final : public IInGameNpcs, private NPCStage {
public:
    explicit InGameNpcs(NPCManager* manager);

    std::vector<Character*> Characters() const override;
    void StageSetup(StageController& stage) override;
    void Activate() override;
    NUK::Routine InGameSetUp(const std::vector<hd::Vector3>& positions) override;
    void MatchingProduction(const std::vector<hd::Vector3>& positions) override;
    void EndMatchingProduction() override;
    NUK::Routine MatchingComplete(const std::vector<hd::Transform*>& start_points) override;
    void IngameStart(Character& player) override;
    void IngameEnd(Character* winner) override;
    Character* IsSomeoneGoal() const override;

private:
    const MasterData_StageData::StageData* stageData() const override;
    hd::Vector3 goalPosition() const override;
    void FillGimmicks(NPCThoughtSnapshot& snapshot) const override;

    hd::Ref<NPCManager> _manager;
    hd::Ref<StageController> _stage;
    NUK::Routine _show;  // the walk-in show while the matching screen searches
};
