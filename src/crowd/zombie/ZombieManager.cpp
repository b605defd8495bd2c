#include "crowd/zombie/ZombieManager.h"

#include <algorithm>

#include "crowd/zombie/ZombieModel.h"
#include "framework/routine/Coroutine.h"
#include "level/runner/Character.h"
#include "level/settings/GameConstant.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Shader.h"

namespace {

using Z = GameConstant::eZombie;
constexpr int kZombieLayer = static_cast<int>(GameConstant::eLayer::SubCharacter);
constexpr int kHasAttacker = -2;  // the lottery's mark of a runner that already has an attacker

}  // namespace

void ZombieManager::Initialize(std::shared_ptr<const AnimationVertexInfo> clips,
                               std::shared_ptr<const ZombieModel> model, int extra) {
    _model = std::move(model);
    if (!clips && _model) clips = _model->info();
    _motions = ZombieMotions::Create(std::move(clips));
    _capacity = std::max(0, GameConstant::settings().ZombieMax) + std::max(0, extra);
    _initialized = true;
    Release();
    if (isActiveAndEnabled()) Allocate();
}

void ZombieManager::OnEnable() {
    if (_initialized) Allocate();
}

void ZombieManager::OnDisable() {
    Release();
}

void ZombieManager::Allocate() {
    if (_zombie_current_array.IsCreated()) return;
    _zombie_current_array.Allocate(_capacity);
    _zombie_result_array.Allocate(_capacity);
    _character_current_array.Allocate(kSlots);
    _character_result_array.Allocate(kSlots);
    _zombie_raycast_array.Allocate(_capacity);
    _zombie_ray_hit_array.Allocate(_capacity);
    _clinger_buffer.Allocate(_capacity);
    _live.assign(static_cast<size_t>(_capacity), nullptr);
}

void ZombieManager::Release() {
    _zombie_current_array.Dispose();
    _zombie_result_array.Dispose();
    _character_current_array.Dispose();
    _character_result_array.Dispose();
    _zombie_raycast_array.Dispose();
    _zombie_ray_hit_array.Dispose();
    _clinger_buffer.Dispose();
    _live = {};
}

Zombie* ZombieManager::CreateZombie(hd::Transform* parent, const ZombiePlacement& placement) {
    const int looks = _model ? _model->lookCount() : 0;
    const int look = looks > 0 ? hd::Random::Range(0, looks) : 0;
    return Zombie::Create(parent, placement, _motions, _model.get(), look);
}

void ZombieManager::Setup(std::span<const ZombiePlacement> placements, hd::Transform* parent) {
    if (hd::GameObject* old = _stage_zombies.get()) hd::Destroy(old);
    hd::GameObject* group = hd::GameObject::Create("Zombies", parent);
    _stage_zombies = group;
    _zombies.clear();
    _zombies.reserve(placements.size());
    for (const ZombiePlacement& p : placements) _zombies.emplace_back(CreateZombie(group->transform(), p));
    _target_list.clear();
    _is_playing_ingame = false;
    _is_paused = true;
    _speed_rate = 1.0f;
    ++_speed_generation;  // a speed change of the stage before restores nothing here
    _zombie_time = 0.0f;
}

void ZombieManager::StartIngame(const std::vector<Character*>& target_list) {
    _target_list.assign(target_list.begin(), target_list.end());
    _is_playing_ingame = true;
    _is_paused = false;
    for (const hd::Ref<Zombie>& z : _zombies)
        if (Zombie* zombie = z.get()) zombie->StartIngame();
}

void ZombieManager::PlayGoalProduction(std::span<Zombie* const> add_list, hd::Vector3 goal_position) {
    _zombies.insert(_zombies.end(), add_list.begin(), add_list.end());
    _goal_position = goal_position;
}

NUK::Routine ZombieManager::ChangeSpeed(float speed_rate, float time) {
    const hd::Ref<ZombieManager> self = this;
    const std::uint64_t generation = ++_speed_generation;
    _speed_rate = speed_rate;
    // However the routine ends (its time up, the race over, or stopped), the latest call restores.
    hd::ScopeExit restore([self, generation] {
        if (ZombieManager* m = self.get(); m && m->_speed_generation == generation) m->_speed_rate = 1.0f;
    });
    float elapsed = 0.0f;
    while (elapsed < time && self && self->_is_playing_ingame) {
        if (self->_speed_generation != generation) co_return;
        co_yield nullptr;
        elapsed += hd::Time::deltaTime();
    }
}

void ZombieManager::FixedUpdate() {
    Step(jobs());
}

void ZombieManager::Update() {
    _zombie_time += hd::Time::deltaTime() * _speed_rate;
    hd::Shader::SetGlobalFloat("_ZombieTime", _zombie_time);
}

void ZombieManager::Step(hd::JobSystem& pool) {
    if (_is_paused || !_zombie_current_array.IsCreated()) return;
    const int count = std::min(static_cast<int>(_zombies.size()), _capacity);

    // Snapshots and ground rays. A zombie destroyed under the crowd reads as out of play.
    Zombie::ParentPlacement parents;
    for (int i = 0; i < count; ++i) {
        Zombie* zombie = _zombies[static_cast<size_t>(i)].get();
        _live[static_cast<size_t>(i)] = zombie;
        _zombie_current_array[i] = zombie ? zombie->GetState(parents) : ZombieStatus{};
        hd::RaycastCommand& ray = _zombie_raycast_array[i];
        ray.from = _zombie_current_array[i].position + RAY_POINT;
        ray.direction = DOWN;
        ray.distance = kRayDistance;
        ray.layerMask = kGroundMask;
        ray.maxHits = 1;
        _zombie_ray_hit_array[i] = hd::RaycastHit{};
        _zombie_ray_hit_array[i].distance = kNoGround;
    }
    // The runners; one the zombies ignore (invisible) is an empty slot.
    for (int j = 0; j < kSlots; ++j) {
        Character* runner =
            j < static_cast<int>(_target_list.size()) ? _target_list[static_cast<size_t>(j)].get() : nullptr;
        CharacterStatus status{};
        if (runner && !hd::Physics::GetIgnoreLayerCollision(kZombieLayer, runner->layerIndex())) {
            status = runner->GetStatusForZombie();
            status.index = static_cast<std::uint8_t>(j);
        }
        _character_current_array[j] = status;
    }

    const std::span<const ZombieStatus> current =
        _zombie_current_array.span().first(static_cast<size_t>(count));
    _npc_job.zombieArray = current;
    _npc_job.currentCharacterArray = _character_current_array.span();
    _npc_job.resultCharacterArray = _character_result_array.span();
    hd::JobHandle runners =
        pool.Schedule(kSlots, kRunnerBatch, [job = &_npc_job](int i) { job->Execute(i); });

    hd::JobHandle rays = hd::RaycastCommand::ScheduleBatch(pool, _zombie_raycast_array, _zombie_ray_hit_array,
                                                           kRayBatch, {}, count);
    _zombie_job.zombieRayHitArray = _zombie_ray_hit_array.span().first(static_cast<size_t>(count));
    _zombie_job.zombieCurrentArray = current;
    _zombie_job.clingers = ClingerIndex::Gather(current, _clinger_buffer.span());
    _zombie_job.characterStateArray = _character_current_array.span();
    _zombie_job.deltaTime = _speed_rate * hd::Time::fixedDeltaTime();
    _zombie_job.speedRate = _speed_rate;
    _zombie_job.settings = GameConstant::settings().zombieSettings;
    _zombie_job.zombieResultArray = _zombie_result_array.span().first(static_cast<size_t>(count));
    hd::JobHandle step = pool.Schedule(
        count, kZombieBatch, [job = &_zombie_job](int i) { job->Execute(i); }, rays);
    step.Complete();

    AttackerLottery(count);

    std::array<int, kSlots> cling_count{};
    std::array<float, kSlots> deceleration{};
    float max_cling = 0.0f;  // one value for the whole crowd
    for (int i = 0; i < count; ++i) {
        Zombie* zombie = _live[static_cast<size_t>(i)];
        if (!zombie) continue;
        const ZombieStatus& result = _zombie_result_array[i];
        zombie->SetParameter(result, _is_playing_ingame);
        if (result.state == Z::ATTACK_CLING && result.target_character_index < kSlots) {
            const int t = result.target_character_index;
            cling_count[t] += 1;
            deceleration[t] += zombie->decelerationValue();
            max_cling = std::max(max_cling, zombie->clingPower());
        }
    }

    runners.Complete();
    for (int j = 0; j < kSlots && j < static_cast<int>(_target_list.size()); ++j)
        if (Character* runner = _target_list[static_cast<size_t>(j)].get())
            runner->SetJobParameter(cling_count[j], deceleration[j], max_cling,
                                    _character_result_array[j].nearestZombieDirection);
}

void ZombieManager::AttackerLottery(int count) {
    std::array<int, kSlots> attacker, wanting{};
    attacker.fill(-1);
    for (int i = 0; i < count; ++i) {
        const ZombieStatus& r = _zombie_result_array[i];
        const int t = r.target_character_index;
        if (t >= kSlots) continue;
        if (r.state == Z::ATTACK) {
            attacker[t] = kHasAttacker;
        } else if (r.wantAttack && attacker[t] != kHasAttacker) {
            wanting[t] += 1;
            if (hd::Random::Range(0, wanting[t]) == 0) attacker[t] = i;
        }
    }
    for (int t = 0; t < kSlots; ++t)
        if (attacker[t] >= 0 && attacker[t] < count) _zombie_result_array[attacker[t]].state = Z::ATTACK;
}
