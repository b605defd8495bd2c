#pragma once
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "crowd/zombie/AnimationTexturePlayer.h"
#include "crowd/zombie/AnimationVertexInfo.h"
#include "crowd/zombie/ZombiePlacement.h"
#include "crowd/zombie/ZombieStatus.h"
#include "level/runner/IRunnerZombie.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

class ZombieManager;
class ZombieModel;

/// The baked clip each zombie state plays, looked up once by name for the whole crowd.
struct ZombieMotions {
    using Motion = AnimationVertexInfo::Motion;
    static constexpr int kStates = 13;  // DISABLE .. RUN_2

    std::shared_ptr<const AnimationVertexInfo> info;
    std::array<const Motion*, kStates> by_state{};  // null where the bake lacks the clip

    /// The table for `info`'s clips (state byte -> clip name as the crowd plays them).
    static std::shared_ptr<const ZombieMotions> Create(std::shared_ptr<const AnimationVertexInfo> info);
    const Motion* Of(std::uint8_t state) const { return state < kStates ? by_state[state] : nullptr; }
};

/// One zombie of the crowd: a capsule body on layer SubCharacter with its origin at the feet, its
/// baked animation and its status. The crowd snapshots it (GetState) and applies its result
/// (SetParameter) once a physics step; runners knock it down, lift and throw it through
/// IRunnerZombie. Main-thread only.
class Zombie final : public hd::Component, public IRunnerZombie {
public:
    // The body: velocity changes of 0.1 × speed a step against this drag settle at the zombie's
    // own speed; in the air the drag is low, so falls and throws carry.
    static constexpr float kMass = 1.0f;
    static constexpr float kDrag = 4.5f;
    static constexpr float kAirDrag = 0.3f;
    /// Low, so that a push of a fifth (the speed-down gimmick) still moves a zombie.
    static constexpr float kFriction = 0.1f;
    static constexpr float kRadius = 0.35f;
    static constexpr float kHeight = 1.8f;

    /// A zombie body under `parent` built from `placement`, drawn by `model` when there is one,
    /// playing the clips of `motions`, set up (Setup) and active.
    static Zombie* Create(hd::Transform* parent, const ZombiePlacement& placement,
                          std::shared_ptr<const ZombieMotions> motions, const ZombieModel* model, int look);

    /// Stands out of play (DISABLE) in its idle clip, kinematic, at home where it stands.
    void Setup();
    /// A physics body in play: IDLE.
    void StartIngame();
    /// Prepared for the goal show at `local_position` of its parent, facing the parent's forward:
    /// IDLE, heading for +z when nobody is in sight, in its chase clip.
    void SetupForGoalProduction(hd::Vector3 local_position);

    /// Its snapshot for the crowd step: the status with its node's placement and its own tuning.
    const ZombieStatus& GetState();
    /// Applies the crowd step's result: the clip of the new state, the body moved or pushed and
    /// turned, the status taken over. Called by the crowd step only.
    void SetParameter(const ZombieStatus& result, bool is_playing_ingame);
    /// The status last applied: the crowd's record while it is in a crowd, else its own.
    const ZombieStatus& state() const;
    /// From now on its status lives in `crowd`'s slot `slot` (taken over from its own), or with
    /// null back in the zombie (the crowd's record copied back). Called by ZombieManager only.
    void BindToCrowd(ZombieManager* crowd, int slot);
    /// Takes over the parts of a step's result a zombie keeps, into `status`: the state, targets,
    /// timer, push, home and action; a patrolling zombie's home is its waypoint (of `waypoints`).
    static void TakeOver(ZombieStatus& status, const ZombieStatus& result, std::span<const hd::Vector3> waypoints);

    bool IsThrowable() const override;
    void Tumble() override;
    void LiftStart(hd::Transform* point) override;
    void LiftEnd(hd::Vector3 velocity) override;

    ~Zombie() override;

    float clingPower() const { return _cling_power; }
    float decelerationValue() const { return _deceleration_value; }
    hd::Rigidbody* rigidbody() const { return _rigidbody.get(); }

    // Authored values (ZombiePlacement).
    int _is_runner = 0;
    int _action_type = GameConstant::eZombieAction::Normal;
    float _speed = 3.5f;
    float _range = 10.0f;
    float _attack_range = 1.0f;
    float _cling_power = 5.0f;
    float _deceleration_value = 1.0f;
    std::vector<hd::Vector3> targetPositions;

private:
    /// Finds its body, collider and animation player and sets the player up.
    void BindParts();
    /// Starts the clip of `motion` on a state change (or always with `force_reset`); entering
    /// ATTACK_CLING with `vibrate_enable` vibrates the device lightly (unless the player has
    /// switched vibration off).
    void PlayMotion(std::uint8_t motion, bool force_reset, bool vibrate_enable);
    /// The body's drag for the state: low in the air.
    void FitDrag(std::uint8_t state);
    ZombieStatus& status();

    std::shared_ptr<const ZombieMotions> _motions;
    hd::Ref<hd::Rigidbody> _rigidbody;
    hd::Ref<hd::CapsuleCollider> _collider;
    hd::Ref<AnimationTexturePlayer> _anim_player;
    hd::Ref<hd::Transform> _carryied_transform;
    ZombieStatus _state;              // its status while in no crowd
    ZombieManager* _crowd = nullptr;  // the crowd keeping its status, which unbinds it before it goes
    int _slot = -1;
    int _look = -1;  // row of the model's look table; -1 without a model
};
