#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/masterdata/MasterData_BonusLevelData.h"
#include "framework/routine/IRoutine.h"

class StageController;
namespace hd {
class Transform;
}

/// Which stage asset a level plays: its number, whether it is a bonus stage and, for one, the
/// bonus-level row that chose it (its coin factor goes to StageController::Setup).
struct StageChoice {
    int number = 1;
    bool is_bonus = false;
    std::shared_ptr<const MasterData_BonusLevelData::BonusLevelData> bonus_row;
    /// Normal stage 1 stands in for a stage that could not be loaded (the level keeps its kind).
    bool is_stand_in = false;
    /// "Stage_001", "Bonus_002", ...
    std::string AssetName() const;
};

/// Loads stages from the stage bundle. Every problem is reported on standard error and in the
/// event log ("error", source "stage") with the stage's name and the reason.
class StageLoader {
public:
    static constexpr const char* kBundlePath = "AssetBundles/InApp/Part/Stage";

    /// "Stage_{0:000}" or "Bonus_{0:000}".
    static std::string AssetName(int number, bool is_bonus);
    /// The stage of the progress record's `stage`: that number on a normal stage; on a bonus
    /// stage 1, replaced by the bonus_level of every bonus-level row whose level is stage - 1
    /// (the last such row wins, and is the one kept).
    static StageChoice Choose(int stage, bool is_bonus, const MasterData_BonusLevelData* bonus_table);

    /// Loads the chosen stage and instantiates it under `parent`. A stage that is missing, does
    /// not parse or has no StageController on its root is reported, and normal stage 1 is loaded
    /// instead (also for a bonus stage); `done` gets the instance (null when stage 1 fails too)
    /// and the choice it stands for. The bundle is released on every way out.
    static NUK::Routine Load(StageChoice choice, hd::Transform* parent,
                             std::function<void(StageController*, const StageChoice&)> done);

    /// Why a stage cannot be raced: no player start point, no computer start points, or no
    /// assemble offsets in the settings; empty when it can.
    static std::string CheckRaceable(const StageController& stage);
    static void Report(std::string_view stage_name, std::string_view reason);
};
