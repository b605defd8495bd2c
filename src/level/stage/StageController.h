#pragma once
#include <vector>

#include "data/masterdata/MasterData_BonusLevelData.h"
#include "data/masterdata/MasterData_StageData.h"
#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "level/camera/MainCameraController.h"
#include "level/gimmick/GimmickManager.h"
#include "level/runner/Character.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class CoinObject;
namespace hd {
class GameObject;
}

/// The root of a loaded stage: its start and goal, the runners' start points, its gimmick
/// spawner and coins, each runner's progress and the title logo over the start.
class StageController final : public hd::ComponentT<StageController> {
public:
    using BonusLevelData = MasterData_BonusLevelData::BonusLevelData;
    using StageData = MasterData_StageData::StageData;

    /// Names of the start and goal points used when the stage does not wire them.
    static constexpr const char* kStartName = "Start_01";
    static constexpr const char* kGoalName = "Goal_01";
    static constexpr const char* kTitleLogoName = "Item_TitleLogo";
    /// The logo stands this far beyond the start point.
    static constexpr float kLogoDistance = 8.0f;

    // From the stage asset.
    int _environtment_id = 1;
    hd::Ref<hd::Transform> _player_start_potision;
    std::vector<hd::Ref<hd::Transform>> _npc_start_potision;
    /// Found on the stage's "GimmickManager" object when the asset does not name it.
    hd::Ref<GimmickManager> _gimmick_manager;
    hd::Ref<hd::Transform> _start_transform;
    hd::Ref<hd::Transform> _goal_transform;
    hd::Vector3 _production_start_offset;
    hd::Vector3 _production_goal_offset;

    /// Wires the start and goal, shows the title logo and takes the coin factor: on a bonus stage
    /// from `bonus_row`, the bonus-level row the level set-up chose (1 without one); otherwise
    /// from the stage-data row of `stage_id` (1 without one).
    void Setup(int stage_id, bool is_bonus, const BonusLevelData* bonus_row = nullptr);
    /// Hands the racing runners to the gimmick spawner.
    void Setup(const std::vector<Character*>& characters);
    /// Plays the logo's "out" to its end, then hides it.
    NUK::Routine TitleLogoOut();

    bool TryGetPlayerStartPosition(hd::Vector3& position, hd::Quaternion& rotation) const;
    bool TryGetNPCStartPosition(std::vector<hd::Transform*>& points) const;
    /// The start point plus each NpcBeforeAssembleOffset of the settings; false when there are none.
    bool TryGetNPCBeforeAssemblePosition(std::vector<hd::Vector3>& positions) const;
    /// The start point plus each NpcAssembleOffset of the settings; false when there are none.
    bool TryGetNPCAssemblePosition(std::vector<hd::Vector3>& positions) const;

    /// Straight-line progress in [0, 1] of `character` from its start point (the player's for
    /// index 0, computer start point index - 1 otherwise) to the goal.
    float GetProgressRate(const Character& character, int index) const;
    /// The map environment number, at least 1.
    int GetEnvironmentId() const;

    void SpawnBoost();
    void StartInGame();
    void EndInGame();
    /// The spawner's gimmicks (empty without a spawner).
    const GimmickManager::GimmickList& GetGimmickList() const;
    /// Whether a coin of the stage is still there to take.
    bool IsAnyCoinRemained();

    /// The title logo rented at set-up (null before, or without a logo pool).
    hd::GameObject* titleLogo() const;
    hd::Transform* startTransform() const { return _start_transform.get(); }
    hd::Transform* goalTransform() const { return _goal_transform.get(); }
    hd::Vector3 productionStartOffset() const { return _production_start_offset; }
    hd::Vector3 productionGoalOffset() const { return _production_goal_offset; }
    /// What the camera's start show sweeps over: the start and goal and the camera offsets.
    MainCameraController::ProductionPoints productionPoints() const;
    float resultCoinCorrection() const { return _result_coin_correction; }
    /// The stage's master-data row; null on a bonus stage or without one.
    const StageData* stageData() const { return _stage_data.get(); }

    void OnCloned(const hd::CloneMap& map) override;

private:
    hd::Transform* FindPoint(const char* name) const;
    GimmickManager* gimmicks();
    void ShowTitleLogo();

    hd::Ref<hd::GameObject> _title_logo;
    NUK::TweenList _logo_tweens;
    float _result_coin_correction = 1.0f;
    std::shared_ptr<const StageData> _stage_data;
    std::vector<hd::Ref<CoinObject>> _coins;
    bool _coins_collected = false;
};
