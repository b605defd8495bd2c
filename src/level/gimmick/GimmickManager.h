#pragma once
#include <memory>
#include <vector>

#include "data/masterdata/MasterData_Gimmick.h"
#include "framework/routine/IRoutine.h"
#include "framework/routine/ListStack.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

class Character;
class GimmickAllocation;
class Gimmick_Base;
class IGimmickLevel;

/// A stage's gimmick spawner, on an object above the stage's spawn points. While a race runs it
/// draws, every GimmickSpawnSpan seconds, an unlocked kind and a spawn point a little ahead of a
/// runner (favouring the runners at the back) and places the gimmick there. Main-thread only.
class GimmickManager final : public hd::ComponentT<GimmickManager> {
public:
    using GimmickList = NUK::ListStack<hd::Ref<Gimmick_Base>>::List;
    /// A spawn point in the draw and its weight.
    struct WeightAllocation {
        GimmickAllocation* allocation = nullptr;
        int weight = 100;
    };
    /// A point qualifies for a runner lying strictly between these distances behind it.
    static constexpr float kAheadMin = 2.0f;
    static constexpr float kAheadMax = 10.0f;
    /// The boost gimmick's id and its distance ahead of the player's start.
    static constexpr int kBoostId = 0;
    static constexpr float kBoostAhead = 5.0f;

    /// Stores the racing runners (their order gives the event's slot), takes the gimmick table and
    /// an empty gimmick list, and collects the spawn points below the manager.
    void Setup(std::vector<Character*> character_list);
    /// The level the gimmicks' effects reach (the in-game menu); null: none.
    void SetLevel(IGimmickLevel* level) { _level = level; }
    /// Spawns the boost jump kBoostAhead along +z from the player's start; nothing before Setup.
    void SpawnBoost(hd::Vector3 player_position);
    /// Starts the spawning loop (a running one is replaced).
    void StartInGame();
    /// Stops spawning, forgets the runners and tears down every gimmick of this level.
    void EndInGame();
    /// Every gimmick spawned in this level, taken ones included; empty outside a level.
    const GimmickList& GetGimmickList() const;

    // --- The draws of one spawn attempt ---
    /// One spawn attempt: GimmickSpawnRate, then a kind, then a point.
    void Spawn();
    /// An unlocked kind drawn by weight; 0 when no unlocked kind has weight.
    int LotteryGimmick() const;
    /// An enabled spawn point ahead of some runner, drawn by the weight of the rearmost runner it
    /// qualifies for; null when there is none.
    GimmickAllocation* LotteryAllocation() const;
    const std::vector<hd::Ref<GimmickAllocation>>& allocations() const { return _gimmick_allocations; }

    GimmickManager() = default;
    /// A copy (a stage instantiated from its prefab) starts without a race.
    GimmickManager(const GimmickManager& other) : ComponentT(other) {}
    void OnDestroy() override;

private:
    NUK::Routine WaitAndSpawn();
    void Add(Gimmick_Base* gimmick);
    void ReleaseList();

    std::vector<hd::Ref<GimmickAllocation>> _gimmick_allocations;
    std::shared_ptr<const MasterData_Gimmick> _m_gimmick;
    std::vector<hd::Ref<Character>> _character_list;
    bool _is_racing = false;  // the runner list is set
    std::unique_ptr<GimmickList> _gimmick_list;
    IGimmickLevel* _level = nullptr;
    NUK::Routine _spawn_routine;
};
