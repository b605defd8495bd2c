/*
 * Steps a crowd of zombies once per physics step over flat arrays indexed by slot. Setup builds
 * the stage's zombies and Bind gives them slots; from then on their status lives in these arrays
 * until UnbindAll hands it back. Step copies body poses and runner states in, runs the ground rays
 * and two jobs on the pool, draws new attackers, applies the results and tells the runners how
 * many zombies cling to them. Buffers exist only between Allocate and Release, which follow
 * Initialize and the component being enabled or disabled. After Setup, Step does nothing until
 * StartIngame.
 */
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
// Differs from -1 (nobody yet) and from a slot number, so the final loop's test for 0 or more
// skips both marks.
constexpr int kHasAttacker = -2;  // the lottery's mark of a runner that already has an attacker

}  // namespace

// May be called again: the old buffers go first, because Allocate returns early while they exist
// and would keep the old capacity. On an inactive component the allocation waits for OnEnable.
void ZombieManager::Initialize(std::shared_ptr<const AnimationVertexInfo> clips,
                               std::shared_ptr<const ZombieModel> model, int extra) {
    _model = std::move(model);
    // Without clips of its own the crowd plays those baked with the model, so the model has to be
    // stored first.
    if (!clips && _model) clips = _model->info();
    _motions = ZombieMotions::Create(std::move(clips));
    // Negative values count as 0. A ZombieMax of 100 with 20 extra gives 120 slots, and the extra
    // ones leave room for the goal show's zombies.
    _capacity = std::max(0, GameConstant::settings().ZombieMax) + std::max(0, extra);
    _initialized = true;
    Release();
    if (isActiveAndEnabled()) Allocate();
}

ZombieManager::~ZombieManager() {
    // Bound zombies point back at this crowd for their status, so they must be unbound before the
    // arrays go.
    Release();
}

void ZombieManager::OnEnable() {
    if (_initialized) Allocate();
}

void ZombieManager::OnDisable() {
    // The zombies keep their status themselves while the crowd is disabled, and OnEnable binds
    // them again from it.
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
    _body_array.Allocate(_capacity);
    _pose_array.Allocate(_capacity);
    _pose_found_array.Allocate(_capacity);
    _deceleration_array.Allocate(_capacity);
    _waypoint_range_array.Allocate(_capacity);
    _move_array.Allocate(_capacity);
    // Zombies created before the buffers existed get their slots here. Those past the capacity
    // stay in _zombies without a slot and are not stepped.
    const int count = std::min(static_cast<int>(_zombies.size()), _capacity);
    for (int i = 0; i < count; ++i) Bind(i);
}

// UnbindAll has to run first: it copies each record back into its zombie, which needs the arrays
// still allocated.
void ZombieManager::Release() {
    UnbindAll();
    _zombie_current_array.Dispose();
    _zombie_result_array.Dispose();
    _character_current_array.Dispose();
    _character_result_array.Dispose();
    _zombie_raycast_array.Dispose();
    _zombie_ray_hit_array.Dispose();
    _clinger_buffer.Dispose();
    _live = {};
    _body_array.Dispose();
    _pose_array.Dispose();
    _pose_found_array.Dispose();
    _deceleration_array.Dispose();
    _waypoint_range_array.Dispose();
    _move_array.Dispose();
    _waypoints = {};
}

// Call it with consecutive slots, starting at 0 after UnbindAll: _bound becomes i + 1 and the
// waypoints are appended to one shared list. A dead reference still takes its slot, with an empty
// record and no body, so slot i keeps matching _zombies[i].
void ZombieManager::Bind(int i) {
    const size_t slot = static_cast<size_t>(i);
    Zombie* zombie = _zombies[slot].get();
    _live[slot] = zombie;
    _bound = i + 1;
    _body_array[i] = {};
    _deceleration_array[i] = 0.0f;
    _waypoint_range_array[i] = {0, 0};
    if (!zombie) {
        _zombie_current_array[i] = {};
        return;
    }
    zombie->GetState();  // its tuning and where it stands go into the slot with it
    zombie->BindToCrowd(this, i);
    if (const hd::Rigidbody* body = zombie->rigidbody()) _body_array[i] = hd::BodyBatch::HandleOf(*body);
    _deceleration_array[i] = zombie->decelerationValue();
    // Start and length in the shared list, taken before the insert below. With 5 waypoints stored
    // and 3 of its own, the zombie gets {5, 3}.
    _waypoint_range_array[i] = {static_cast<int>(_waypoints.size()), static_cast<int>(zombie->targetPositions.size())};
    _waypoints.insert(_waypoints.end(), zombie->targetPositions.begin(), zombie->targetPositions.end());
}

void ZombieManager::UnbindAll() {
    for (int i = 0; i < _bound; ++i)
        if (Zombie* zombie = _live[static_cast<size_t>(i)]) zombie->BindToCrowd(nullptr, -1);
    std::fill(_live.begin(), _live.end(), nullptr);
    _waypoints.clear();
    _bound = 0;
}

// The slot is emptied but not reused and _bound stays, so the indices other zombies hold in
// target_zombie_index keep their meaning.
void ZombieManager::Forget(int slot) {
    _live[static_cast<size_t>(slot)] = nullptr;
    _zombie_current_array[slot] = {};
    _body_array[slot] = {};
}

Zombie* ZombieManager::CreateZombie(hd::Transform* parent, const ZombiePlacement& placement) {
    const int looks = _model ? _model->lookCount() : 0;
    const int look = looks > 0 ? hd::Random::Range(0, looks) : 0;
    return Zombie::Create(parent, placement, _motions, _model.get(), look);
}

void ZombieManager::Setup(std::span<const ZombiePlacement> placements, hd::Transform* parent) {
    // Runs before the old group is destroyed, while the zombies can still take their records back.
    UnbindAll();
    if (hd::GameObject* old = _stage_zombies.get()) hd::Destroy(old);
    hd::GameObject* group = hd::GameObject::Create("Zombies", parent);
    _stage_zombies = group;
    _zombies.clear();
    _zombies.reserve(placements.size());
    for (const ZombiePlacement& p : placements) _zombies.emplace_back(CreateZombie(group->transform(), p));
    if (buffersAllocated())
        for (int i = 0; i < std::min(static_cast<int>(_zombies.size()), _capacity); ++i) Bind(i);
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

// Slots already in use are left alone; only the added zombies are bound. With 95 of 100 slots
// bound and 10 added, slots 95 to 99 are filled and the last 5 zombies are not stepped. Without
// buffers, the next Allocate binds them.
void ZombieManager::PlayGoalProduction(std::span<Zombie* const> add_list, hd::Vector3 goal_position) {
    _zombies.insert(_zombies.end(), add_list.begin(), add_list.end());
    if (buffersAllocated())
        for (int i = _bound; i < std::min(static_cast<int>(_zombies.size()), _capacity); ++i) Bind(i);
    _goal_position = goal_position;
}

// Each call takes a new generation, and only the holder of the latest may restore the rate. If
// call 5 starts while call 4 is waiting, call 4 ends when it next resumes and its restore does
// nothing. The time counts in game seconds, not scaled by speed_rate, and the weak reference ends
// the loop if the crowd is destroyed during a wait.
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
    // The shader clock runs at the crowd's rate, so the animation slows down together with the
    // movement.
    _zombie_time += hd::Time::deltaTime() * _speed_rate;
    hd::Shader::SetGlobalFloat("_ZombieTime", _zombie_time);
}

void ZombieManager::Step(hd::JobSystem& pool) {
    if (_is_paused || !_zombie_current_array.IsCreated()) return;
    const int count = _bound;

    // Snapshots and ground rays: the records take the bodies' poses, read in one pass from the
    // physics world; a zombie whose body is out of the world is placed by its node, and a zombie
    // destroyed under the crowd reads as out of play.
    hd::BodyBatch::ReadPoses(_body_array.span().first(static_cast<size_t>(count)),
                             _pose_array.span().first(static_cast<size_t>(count)),
                             _pose_found_array.span().first(static_cast<size_t>(count)));
    for (int i = 0; i < count; ++i) {
        ZombieStatus& record = _zombie_current_array[i];
        if (_pose_found_array[i]) {
            record.position = _pose_array[i].position;
            record.rotation = _pose_array[i].rotation;
        } else if (Zombie* zombie = _live[static_cast<size_t>(i)]) {
            zombie->GetState();
            // Back in the world since: found from the next step on.
            if (const hd::Rigidbody* body = zombie->rigidbody()) _body_array[i] = hd::BodyBatch::HandleOf(*body);
        }
        hd::RaycastCommand& ray = _zombie_raycast_array[i];
        ray.from = record.position + RAY_POINT;
        ray.direction = DOWN;
        ray.distance = kRayDistance;
        ray.layerMask = kGroundMask;
        ray.maxHits = 1;
        _zombie_ray_hit_array[i] = hd::RaycastHit{};
        // Set before the rays run, so a ray that meets nothing keeps this large distance, and
        // ZombieJob takes the zombie for airborne and lets it fall.
        _zombie_ray_hit_array[i].distance = kNoGround;
    }
    // The runners; one the zombies ignore (invisible) is an empty slot.
    for (int j = 0; j < kSlots; ++j) {
        Character* runner =
            j < static_cast<int>(_target_list.size()) ? _target_list[static_cast<size_t>(j)].get() : nullptr;
        CharacterStatus status{};
        if (runner && !hd::Physics::GetIgnoreLayerCollision(kZombieLayer, runner->layerIndex())) {
            status = runner->GetStatusForZombie();
            // The clinging rule finds its runner by this index rather than by array position, so
            // it has to equal the slot.
            status.index = static_cast<std::uint8_t>(j);
        }
        _character_current_array[j] = status;
    }

    const std::span<const ZombieStatus> current =
        _zombie_current_array.span().first(static_cast<size_t>(count));
    _npc_job.zombieArray = current;
    _npc_job.currentCharacterArray = _character_current_array.span();
    _npc_job.resultCharacterArray = _character_result_array.span();
    // Runs alongside the zombie step. That is possible because the records stay unchanged until
    // both jobs have completed.
    hd::JobHandle runners =
        pool.Schedule(kSlots, kRunnerBatch, [job = &_npc_job](int i) { job->Execute(i); });

    hd::JobHandle rays = hd::RaycastCommand::ScheduleBatch(pool, _zombie_raycast_array, _zombie_ray_hit_array,
                                                           kRayBatch, {}, count);
    _zombie_job.zombieRayHitArray = _zombie_ray_hit_array.span().first(static_cast<size_t>(count));
    _zombie_job.zombieCurrentArray = current;
    // Gathered here, before the step is scheduled, since all its workers share this list.
    _zombie_job.clingers = ClingerIndex::Gather(current, _clinger_buffer.span());
    _zombie_job.characterStateArray = _character_current_array.span();
    // At a rate of 0.5 and a fixed step of 0.02 s the zombie timers advance by 0.01 s, so attack
    // delays and knock-backs last twice as long.
    _zombie_job.deltaTime = _speed_rate * hd::Time::fixedDeltaTime();
    _zombie_job.speedRate = _speed_rate;
    _zombie_job.settings = GameConstant::settings().zombieSettings;
    _zombie_job.zombieResultArray = _zombie_result_array.span().first(static_cast<size_t>(count));
    // Waits for the rays, whose hits tell every zombie whether it stands on ground.
    hd::JobHandle step = pool.Schedule(
        count, kZombieBatch, [job = &_zombie_job](int i) { job->Execute(i); }, rays);
    step.Complete();

    // The runners' search reads the records the results are applied to.
    runners.Complete();

    // Has to come between the finished step and ApplyResults: it changes result states, and a
    // zombie promoted to ATTACK must be applied as a state change.
    AttackerLottery(count);
    ApplyResults(count);

    std::array<int, kSlots> cling_count{};
    std::array<float, kSlots> deceleration{};
    float max_cling = 0.0f;  // one value for the whole crowd
    // Counts from the records after they were applied, so a zombie that began or stopped clinging
    // in this step is already counted correctly. The grip comes from the record because Step
    // clears it in the result.
    for (int i = 0; i < count; ++i) {
        if (!_live[static_cast<size_t>(i)]) continue;
        const ZombieStatus& record = _zombie_current_array[i];
        if (record.state == Z::ATTACK_CLING && record.target_character_index < kSlots) {
            const int t = record.target_character_index;
            cling_count[t] += 1;
            deceleration[t] += _deceleration_array[i];
            max_cling = std::max(max_cling, record.clingPower);
        }
    }

    for (int j = 0; j < kSlots && j < static_cast<int>(_target_list.size()); ++j)
        if (Character* runner = _target_list[static_cast<size_t>(j)].get())
            runner->SetJobParameter(cling_count[j], deceleration[j], max_cling,
                                    _character_result_array[j].nearestZombieDirection);
}

void ZombieManager::ApplyResults(int count) {
    int moves = 0;
    for (int i = 0; i < count; ++i) {
        Zombie* zombie = _live[static_cast<size_t>(i)];
        if (!zombie) continue;
        const ZombieStatus& result = _zombie_result_array[i];
        ZombieStatus& record = _zombie_current_array[i];
        // These zombies go one by one through SetParameter: a new state needs its clip and drag,
        // and without a pose read this step there is no known body in the world for the batch to
        // move.
        if (result.state != record.state || record.state == Z::LIFTED || !_pose_found_array[i]) {
            zombie->SetParameter(result, _is_playing_ingame);
            continue;
        }
        // The state holds: no clip, drag or activity changes, only the body's move and turn.
        hd::BodyMove& move = _move_array[moves++];
        // Moves are packed without gaps: if slots 0 and 2 hold their state and slot 1 changes,
        // they become moves 0 and 1.
        move.body = _body_array[i];
        const bool clinging = record.state == Z::ATTACK_CLING;
        move.kind = clinging ? hd::BodyMove::eKind::MoveTo : hd::BodyMove::eKind::Push;
        // Step leaves the position at zero unless the zombie clings, so using it for another state
        // would send the body to the world origin.
        move.vector = clinging ? result.position : result.velocity;
        move.rotation = result.rotation;
        const auto [first, n] = _waypoint_range_array[i];
        Zombie::TakeOver(record, result,
                         std::span<const hd::Vector3>(_waypoints).subspan(static_cast<size_t>(first), static_cast<size_t>(n)));
    }
    hd::BodyBatch::ApplyMoves(_move_array.span().first(static_cast<size_t>(moves)));
}

// Lets at most one new zombie per runner start an attack, and none while another is in ATTACK on
// that runner. The draw needs one pass and no candidate list. It runs on the calling thread after
// the job, in slot order, so worker timing does not affect the random stream.
void ZombieManager::AttackerLottery(int count) {
    std::array<int, kSlots> attacker, wanting{};
    attacker.fill(-1);
    for (int i = 0; i < count; ++i) {
        const ZombieStatus& r = _zombie_result_array[i];
        const int t = r.target_character_index;
        if (t >= kSlots) continue;
        if (r.state == Z::ATTACK) {
            // Also overwrites a candidate drawn earlier in the loop, so it does not matter whether
            // the attacker's slot comes before or after the candidates.
            attacker[t] = kHasAttacker;
        } else if (r.wantAttack && attacker[t] != kHasAttacker) {
            wanting[t] += 1;
            // The k-th candidate replaces the pick with a chance of 1 in k, given that Range
            // leaves out its upper bound. Of three, the first is taken for certain, the second
            // replaces it with 1/2 and the third with 1/3, so each ends up chosen with 1/3.
            if (hd::Random::Range(0, wanting[t]) == 0) attacker[t] = i;
        }
    }
    for (int t = 0; t < kSlots; ++t)
        if (attacker[t] >= 0 && attacker[t] < count) _zombie_result_array[attacker[t]].state = Z::ATTACK;
}
