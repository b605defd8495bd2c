#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "crowd/zombie/NearestZombieJob.h"
#include "crowd/zombie/Zombie.h"
#include "crowd/zombie/ZombieJob.h"
#include "crowd/zombie/ZombiePlacement.h"
#include "framework/routine/IRoutine.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeArray.h"
#include "platform/physics/BodyBatch.h"
#include "platform/physics/RaycastCommand.h"

class Character;
class ZombieModel;
namespace hd {
class GameObject;
class Transform;
}  // namespace hd

/// The zombie crowd. Once a physics step it snapshots every zombie and runner into flat buffers,
/// casts one ground ray below every zombie (one batched query), runs the per-zombie step and the
/// runners' nearest-zombie search on the worker pool, picks at most one attacker per runner,
/// applies the results to the bodies and reports to each runner what clings to it. Each frame it
/// advances the crowd's animation clock "_ZombieTime". The buffers are allocated when it is
/// initialised or enabled again, released when it is disabled; a step allocates nothing.
/// While they are allocated, the crowd's zombies keep their status in them (the state of record,
/// Zombie::state() reads it), so a step reads and writes flat arrays: the bodies' poses in one
/// batch from the physics world, their pushes and turns back in another, and touches a zombie's
/// objects only when its state changes. Main-thread only; the loops read the buffers and write one slot per index, and everything
/// they feed is applied in zombie index order, so a race is the same on any number of workers.
///
///   crowd->Initialize(clips, model);       // once
///   crowd->Setup(placements, stage_node);   // a stage is loaded: its zombies stand, paused
///   crowd->StartIngame(runners);            // the race: the crowd step runs every physics step
///   crowd->EndIngame();                     // a runner reached the goal: the crowd moves on
///   crowd->TearDown();                      // before the next stage: paused
class ZombieManager final : public hd::Component {
public:
    /// Runner slots: the player's runner first, then the opponents.
    static constexpr int PLAYER_1 = 0, PLAYER_2 = 1, PLAYER_3 = 2, PLAYER_4 = 3;
    static constexpr int kSlots = 4;
    static constexpr hd::Vector3 DOWN{0.0f, -1.0f, 0.0f};
    /// From a zombie's feet to the origin of its ground ray.
    static constexpr hd::Vector3 RAY_POINT{0.0f, 0.1f, 0.0f};
    static constexpr float kRayDistance = 100.0f;
    /// The distance a ground ray that meets nothing reports.
    static constexpr float kNoGround = 50.0f;
    /// The ground rays meet layers Map (10) and Wall (14).
    static constexpr int kGroundMask = 0x4400;
    /// Indices per worker chunk: ground rays, zombies, runner slots (all four in one).
    static constexpr int kRayBatch = 20, kZombieBatch = 10, kRunnerBatch = kSlots;

    /// Sizes the buffers for the settings' ZombieMax plus `extra` (the goal show's zombies) and
    /// allocates them (now if enabled, else when it is). The zombies play the clips of `clips` and
    /// are drawn by `model` (none: not drawn).
    void Initialize(std::shared_ptr<const AnimationVertexInfo> clips,
                    std::shared_ptr<const ZombieModel> model = nullptr, int extra = 0);
    /// A stage's zombies, built from its placements under `parent` (the stage's node, so they go
    /// with it), standing out of play in their idle clips; the crowd is paused, its speed 1 and its
    /// clock 0. The zombies of an earlier Setup are destroyed.
    void Setup(std::span<const ZombiePlacement> placements, hd::Transform* parent);
    /// Race start: the runners in slot order (the player's first); the zombies come into play.
    void StartIngame(const std::vector<Character*>& target_list);
    /// The race is over: the crowd goes on moving, and clingers no longer vibrate.
    void EndIngame() { _is_playing_ingame = false; }
    /// Stops the simulation (before the next stage is loaded).
    void TearDown() { _is_paused = true; }
    /// Adds the goal show's zombies to the crowd.
    void PlayGoalProduction(std::span<Zombie* const> add_list, hd::Vector3 goal_position);
    /// A zombie body built like the stage's, under `parent` (the goal show makes its own with it).
    Zombie* CreateZombie(hd::Transform* parent, const ZombiePlacement& placement);
    /// Slows (or speeds) the crowd to `speed_rate` for `time` seconds of race, then back to 1,
    /// unless a later call took over: only the latest call restores. Run it linked to this
    /// component's object.
    NUK::Routine ChangeSpeed(float speed_rate, float time);

    /// One crowd step on `jobs` (FixedUpdate runs it on the manager's pool).
    void Step(hd::JobSystem& jobs);
    /// The pool the crowd's loops run on (null: the process's default pool).
    void SetJobSystem(hd::JobSystem* jobs) { _jobs = jobs; }

    const std::vector<hd::Ref<Zombie>>& zombies() const { return _zombies; }
    bool isPaused() const { return _is_paused; }
    bool isPlayingIngame() const { return _is_playing_ingame; }
    float speedRate() const { return _speed_rate; }
    float zombieTime() const { return _zombie_time; }
    hd::Vector3 goalPosition() const { return _goal_position; }
    bool buffersAllocated() const { return _zombie_current_array.IsCreated(); }
    /// How many zombies a step simulates at most (the settings' ZombieMax at Initialize).
    int capacity() const { return _capacity; }

    /// Zombie `slot`'s status while it is in the crowd (the zombie reads and writes it here).
    ZombieStatus& Record(int slot) { return _zombie_current_array[slot]; }
    /// Zombie `slot` is going: its slot reads as out of play.
    void Forget(int slot);

    ~ZombieManager() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    /// The animation clock: frame time × the speed rate.
    void Update() override;

private:
    void Allocate();
    void Release();
    /// Zombie i keeps its status in the crowd's arrays from now on (its slot filled from it).
    void Bind(int i);
    /// Every zombie keeps its own status again.
    void UnbindAll();
    /// The step's pushes and turns of zombies whose state holds, into the move batch; the others
    /// (a new state, lifted, the body out of the world) are applied through their objects.
    void ApplyResults(int count);
    /// At most one zombie in ATTACK per runner: one of those that want to, drawn with equal chance.
    void AttackerLottery(int count);
    hd::JobSystem& jobs() const { return _jobs ? *_jobs : hd::JobSystem::Default(); }

    std::shared_ptr<const ZombieModel> _model;
    std::shared_ptr<const ZombieMotions> _motions;
    hd::JobSystem* _jobs = nullptr;
    int _capacity = 0;
    bool _initialized = false;

    hd::NativeArray<ZombieStatus> _zombie_current_array, _zombie_result_array;
    hd::NativeArray<CharacterStatus> _character_current_array, _character_result_array;
    hd::NativeArray<hd::RaycastCommand> _zombie_raycast_array;
    hd::NativeArray<hd::RaycastHit> _zombie_ray_hit_array;
    hd::NativeArray<int> _clinger_buffer;
    // By slot, for the zombies bound to the crowd: the zombie (null once it is gone), its body in
    // the physics world, the pose read this step and whether it was found, what it slows its
    // runner by, its waypoints (first, count) in _waypoints, and the step's move.
    std::vector<Zombie*> _live;
    hd::NativeArray<hd::BodyHandle> _body_array;
    hd::NativeArray<hd::BodyPose> _pose_array;
    hd::NativeArray<bool> _pose_found_array;
    hd::NativeArray<float> _deceleration_array;
    hd::NativeArray<std::array<int, 2>> _waypoint_range_array;
    hd::NativeArray<hd::BodyMove> _move_array;
    std::vector<hd::Vector3> _waypoints;
    int _bound = 0;  // slots bound: the first min(zombies, capacity)
    ZombieJob _zombie_job;
    NearestZombieJob _npc_job;

    std::vector<hd::Ref<Zombie>> _zombies;
    std::vector<hd::Ref<Character>> _target_list;
    hd::Ref<hd::GameObject> _stage_zombies;  // the group Setup built them in
    bool _is_playing_ingame = false;
    bool _is_paused = true;
    float _speed_rate = 1.0f;
    std::uint64_t _speed_generation = 0;  // bumped by every ChangeSpeed: only the latest restores
    float _zombie_time = 0.0f;
    hd::Vector3 _goal_position;
};
