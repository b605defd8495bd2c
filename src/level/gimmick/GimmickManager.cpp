/*
 * Runs the gimmick spawning of one race. Setup has to come first, because it supplies the runners,
 * the spawn points and the pooled list without which Add drops a gimmick. StartInGame then repeats
 * a timed attempt that draws a kind, draws a point and hands the result to Add. EndInGame, also
 * reached through OnDestroy, stops the loop and gives the gimmicks back.
 */
#include "level/gimmick/GimmickManager.h"

#include <algorithm>

#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "level/gimmick/GimmickAllocation.h"
#include "level/gimmick/Gimmick_Base.h"
#include "level/runner/Character.h"
#include "level/settings/GameConstant.h"
#include "platform/app/EventLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace {

using Pool = NUK::ListStack<hd::Ref<Gimmick_Base>>;
// Exists for its initialiser, which registers the pool's reset with ProcessState; nothing reads
// the value.
[[maybe_unused]] const bool kReset = hd::ProcessState::Add("level/gimmick/GimmickList", [] { Pool::Reset(); });

// Gives GetGimmickList something to return by reference while the manager holds no list.
const GimmickManager::GimmickList& EmptyList() {
    static const GimmickManager::GimmickList empty;
    return empty;
}

/// Whether the player has unlocked kind `id`; looking never adds an entry to the record.
bool IsOpen(int id) {
    // Without save data every kind counts as locked, so the timed draw yields nothing.
    if (!SaveDataHolder::IsAvailable()) return false;
    for (const SaveData_Gimmick& g : SaveDataHolder::instance()->system_data.gimmickList)
        if (g.id == id) return g.isOpen;
    return false;
}

}  // namespace

void GimmickManager::Setup(std::vector<Character*> character_list) {
    // Clears what an earlier Setup left if EndInGame was not called in between.
    ReleaseList();
    _character_list.assign(character_list.begin(), character_list.end());
    _is_racing = true;
    // A null table makes LotteryGimmick return 0, which stops timed spawns; the boost does not
    // need the table.
    _m_gimmick = MasterDataManager::IsAvailable() ? MasterDataManager::instance()->Get<MasterData_Gimmick>() : nullptr;
    _gimmick_list = Pool::Get();
    std::vector<GimmickAllocation*> found;
    gameObject()->GetComponentsInChildren(found, true);
    _gimmick_allocations.assign(found.begin(), found.end());
}

void GimmickManager::SpawnBoost(hd::Vector3 player_position) {
    if (!_gimmick_list) return;
    // Bypasses the unlock check, the draws and the spawn points, so the boost can be placed before
    // StartInGame. A player at z 0 gets it at z 5.
    Add(Gimmick_Base::Spawn(kBoostId, transform(),
                            player_position + hd::Vector3::forward() * kBoostAhead));
}

void GimmickManager::StartInGame() {
    NUK::Co::End(_spawn_routine);
    _spawn_routine = NUK::Co::Run(WaitAndSpawn(), NUK::Co::eType::Update, gameObject());
}

void GimmickManager::EndInGame() {
    // The loop stops before the runners and the list it works on are cleared.
    NUK::Co::End(_spawn_routine);
    _character_list.clear();
    _is_racing = false;
    ReleaseList();
}

void GimmickManager::OnDestroy() {
    EndInGame();
}

const GimmickManager::GimmickList& GimmickManager::GetGimmickList() const {
    return _gimmick_list ? *_gimmick_list : EmptyList();
}

NUK::Routine GimmickManager::WaitAndSpawn() {
    while (true) {
        // The wait comes first, so the earliest attempt is one full span after the start. The race
        // flag is read again after it, since the race may have ended meanwhile.
        co_yield NUK::Wait::Seconds(GameConstant::settings().GimmickSpawnSpan);
        if (!_is_racing) co_return;
        Spawn();
    }
}

void GimmickManager::Spawn() {
    // With a rate of 0.3, a value of 0.5 ends the attempt and 0.2 lets it go on.
    if (hd::Random::value() > GameConstant::settings().GimmickSpawnRate) return;
    const int id = LotteryGimmick();
    // 0 means no kind was drawn, so the boost, whose id is 0, cannot come out of this draw.
    if (id <= 0) return;
    GimmickAllocation* allocation = LotteryAllocation();
    if (!allocation) return;
    Add(allocation->Spawn(id));
}

int GimmickManager::LotteryGimmick() const {
    if (!_m_gimmick) return 0;
    // A negative weight counts as 0, so it can neither win nor shift the others' chances.
    std::vector<const MasterData_Gimmick::Gimmick*> open;
    int sum = 0;
    for (const auto& row : _m_gimmick->rows())
        if (row.weight > 0 && IsOpen(row.id)) {
            open.push_back(&row);
            sum += row.weight;
        }
    if (sum <= 0) return 0;
    // Subtracts weights until the draw falls below zero. With weights 5, 3 and 2 and r = 6, the
    // first leaves 1 and the second gives -2, so the second kind wins.
    int r = hd::Random::Range(0, sum);
    for (const auto* row : open) {
        r -= row->weight;
        if (r < 0) return row->id;
    }
    return 0;
}

GimmickAllocation* GimmickManager::LotteryAllocation() const {
    const GameSettings& settings = GameConstant::settings();
    std::vector<float> runner_z;
    for (const auto& runner : _character_list)
        if (runner) runner_z.push_back(runner->GetPosition().z);
    // The course runs towards +z, so ascending order makes index 0 the rearmost runner, and j
    // below is the rank from the back.
    std::sort(runner_z.begin(), runner_z.end());
    // Runners past the settings' ranking tables do not draw points.
    const size_t ranks = std::min({runner_z.size(), settings.GimmickRankingWeights.size(),
                                   settings.GimmickRankingActivateRate.size()});

    std::vector<WeightAllocation> candidates;
    int total = 0;
    for (const auto& allocation : _gimmick_allocations) {
        // A disabled point has already spawned its gimmick.
        if (!allocation || !allocation->enabled()) continue;
        const float z = allocation->positionZ();
        for (size_t j = 0; j < ranks; ++j) {
            if (!(runner_z[j] + kAheadMin < z && z < runner_z[j] + kAheadMax)) continue;
            const int weight = std::max(settings.GimmickRankingWeights[j], 0);
            // The rate is a percentage: at 30, a roll of 29 passes and 30 fails.
            if (hd::Random::Range(0, 100) < settings.GimmickRankingActivateRate[j] && weight > 0) {
                candidates.push_back({allocation.get(), weight});
                total += weight;
            }
            // The rearmost runner in range decides alone, even when its roll fails. With runners
            // at z 10 and 15, a point at 18 lies in both windows but uses rank 0 only.
            break;
        }
    }
    if (total <= 0) return nullptr;
    int r = hd::Random::Range(0, total);
    for (const WeightAllocation& c : candidates) {
        r -= c.weight;
        if (r < 0) return c.allocation;
    }
    return nullptr;
}

void GimmickManager::Add(Gimmick_Base* gimmick) {
    if (!gimmick || !_gimmick_list) return;
    gimmick->SetLevel(_level);
    // The hook captures this manager, so ReleaseList clears it before the gimmick returns to the
    // pack and can be rented again.
    gimmick->SetTakenHook([this](Gimmick_Base& taken, Character& taker) {
        // Stays -1 when the taker is not in the runner list.
        int slot = -1;
        for (size_t i = 0; i < _character_list.size(); ++i)
            if (_character_list[i].get() == &taker) slot = static_cast<int>(i);
        hd::EventLog::Emit("gimmick", {{"id", taken.gimmickId()}, {"slot", slot}});
    });
    // Taken gimmicks stay listed, because ReleaseList returns to the pack only what it finds here.
    _gimmick_list->push_back(gimmick);
    const hd::Vector3 at = gimmick->position();
    hd::EventLog::Emit("gimmick_spawn", {{"id", gimmick->gimmickId()}, {"x", at.x}, {"z", at.z}});
}

void GimmickManager::ReleaseList() {
    if (!_gimmick_list) return;
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    for (const auto& gimmick : *_gimmick_list) {
        if (!gimmick || gimmick->isDestroying()) continue;
        gimmick->SetTakenHook({});
        gimmick->TearDown();
        // Back to the pack for the next stage; a stage destroyed with it takes it along otherwise.
        if (pack) pack->Return(gimmick->gameObject());
    }
    Pool::Release(std::move(_gimmick_list));
}
