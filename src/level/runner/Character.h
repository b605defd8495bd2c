#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/masterdata/MasterData_ParameterPower.h"
#include "data/masterdata/MasterData_ParameterSpeed.h"
#include "data/masterdata/MasterData_ParameterTechnique.h"
#include "data/masterdata/MasterData_Skin.h"
#include "framework/routine/IRoutine.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/settings/CharacterStatus.h"
#include "level/runner/RunnerEffect.h"
#include "level/settings/CharacterState.h"
#include "level/settings/GameConstant.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hd {
struct ContactPoint;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace hd
class IGoalCamera;
class IRunnerLevel;
class IRunnerZombie;

/// Base of every runner: a body on a runner layer (20 to 23) that runs along its facing, turns
/// towards a wanted direction, climbs walls, slides under low walls, jumps, pushes, lifts and
/// throws other runners and zombies, and is knocked down. Its object needs a Rigidbody and a
/// collider; the skin rig is worn with SetSkinRig. The step routine runs in the scheduler's
/// physics-step list, contacts arrive as physics messages. Main-thread only.
class Character : public hd::Component {
public:
    using eCharacterState = ::eCharacterState;

    static constexpr int RESPAWN_CHECK_X = 10;
    static constexpr int RESPAWN_CHECK_Z = 10;
    static constexpr float RESPAWN_CHECK_VALUE = 2.0f;
    /// The respawn probes start this high, and at least this far above the last ground stood on.
    static constexpr float RESPAWN_PROBE_HEIGHT = 10.0f;
    /// Map, MapObject, Wall, ThroughWall, Player1..Player4 and SubCharacter.
    static constexpr int ACTION_RAYCAST_MASK = 32558080;
    /// A wanted direction shorter than this gives no turn (it has no heading).
    static constexpr float kMinTurnDirection = 1e-4f;

    // --- Parameters (Algorithms: parameter values) ---
    virtual float characterPower() const;
    virtual float characterSpeed() const;
    virtual float characterTechnique() const;
    float moveSpeed() const;
    float climbSpeed() const;
    float slideSpeed() const;
    float jumpSpeed() const;
    float throwPower() const;
    float baseRotateSpeed() const;
    float verticalCheckValue() const;
    /// The rows of the current levels; null when the table has no such level.
    const MasterData_ParameterSpeed::Row* speedMasterData() const;
    const MasterData_ParameterPower::Row* powerMasterData() const;
    const MasterData_ParameterTechnique::Row* techniqueMasterData() const;
    int speedLevel() const { return _speed_level; }
    int powerLevel() const { return _power_level; }
    int techniqueLevel() const { return _technique_level; }
    /// Sets the three levels (clamped when read).
    void SetParameterLevels(int speed, int power, int technique);

    // --- Life cycle of a level ---
    /// Binds the body and the two child points ("LooAtOffset", "LiftUpTransform").
    virtual void Reset();
    /// Places the runner for a new level on `layer_index` and clears all race state.
    virtual void Setup(hd::Vector3 position, hd::Quaternion rotation, int layer_index, std::string user_name,
                       bool is_title);
    void SetTransform(hd::Vector3 position, hd::Quaternion rotation);
    /// The base sets all three levels to 1.
    virtual void SetUpParameterLevel();
    /// Stores the skin's master row (none when the table has no such id).
    virtual NUK::Routine ChangeSkin(int skin_id, bool play_effect);
    /// Wears a rig already set up on this runner (null: none); the rig keeps its own life.
    void SetSkinRig(CharacterRagdollAnimatorController* skin);
    CharacterRagdollAnimatorController* skin() const { return _skin.get(); }
    /// The worn skin's master row, whose bonuses the race reads; null before a skin is worn.
    const MasterData_Skin::Row* skinMasterData() const { return _skin_master; }
    /// Forced play of the motion on the rig, with this runner's climb speed.
    void PlayMotion(GameConstant::eCharacterMotion motion);
    virtual void IngameStart();
    virtual void IngameEnd();
    /// Entered the goal area: the step routine stops, the runner keeps its momentum and dances.
    void IngameGoal();
    /// Turns towards the wanted direction (is_rotate), sets the velocity to the override (or the
    /// blended jump velocity) and adds `move_value` as a velocity change.
    void MoveAddForce(hd::Vector3 move_value, hd::Vector3 override_velocity, bool is_rotate);

    // --- Queries ---
    hd::Vector3 GetPosition() const;
    const std::string& GetUserName() const { return _user_name; }
    eCharacterState state() const { return _state; }
    /// The state rule: only Wait leaves Tumble; a change plays the state's motion.
    void setState(eCharacterState state);
    bool isStateChange() const { return _is_state_change; }
    bool isGoal() const { return _is_goal; }
    hd::Transform* lookAtOffset() const;
    hd::Transform* liftUpTransform() const;
    hd::Rigidbody* rigidbody() const;
    int layerIndex() const { return _layer_index; }
    hd::Vector3 moveVec() const { return _move_vec; }
    void setMoveVec(hd::Vector3 v) { _move_vec = v; }
    hd::Vector3 nearestZombieDirection() const { return _nearest_zombie_direction; }
    hd::Vector3 nearestGimmickDirection() const { return _nearest_gimmick_direction; }
    bool isClingZombie() const { return _deceleration_value > 0.0f; }
    bool isNonClingZombie() const { return _non_cling_time > 0.0f; }
    bool is_compete() const { return _is_compete; }
    void set_is_compete(bool value) { _is_compete = value; }
    bool isInvincible() const { return _invincible_time > 0.0f; }
    bool isInvisible() const { return _invisible_time > 0.0f; }
    float speedRate() const { return _speed_rate; }
    float decelerationValue() const { return _deceleration_value; }
    bool isRunning() const;
    /// The level this runner races in (the level driver sets it; null outside a level).
    void SetLevel(IRunnerLevel* level) { _level = level; }

    // --- Contacts, climbing, sliding, jumping ---
    /// Side contact: mostly horizontal normal. Top contact: mostly upward.
    bool IsSideContactPoint(hd::Vector3 normal) const;
    bool IsTopSurfaceContactPoint(hd::Vector3 normal) const;
    /// Whether the runner faces a surface of that normal head-on.
    bool IsFacing(hd::Vector3 normal) const;
    /// Jumps with `jump_power`; its horizontal part is blended out over `high_jump_time` seconds.
    void Jump(hd::Vector3 jump_power, float high_jump_time);
    const std::vector<std::pair<hd::Ref<hd::GameObject>, hd::Vector3>>& hitWalls() const {
        return _hit_walls;
    }
    const std::vector<std::pair<hd::Ref<hd::GameObject>, hd::Vector3>>& hitThroughWalls() const {
        return _hit_through_walls;
    }
    /// Whether low walls collide with this runner (off while it slides).
    bool lowWallsCollide() const;
    /// Lets this runner pass through every low wall (false) or collide with them again (true):
    /// all at once, by its layer, so a slide under two walls in a row never catches on the second.
    /// The stage's ThroughWall::SetActivateWall is this rule.
    void SetActivateLowWalls(bool is_activate);

    // --- Interplay with zombies and runners ---
    /// The record for the zombie crowd, refreshed.
    virtual CharacterStatus GetStatusForZombie();
    /// The crowd's report for this step: clinging zombies, their drag and strongest cling.
    void SetJobParameter(int cling_count, float deceleration_value, float max_cling_power,
                         hd::Vector3 nearest_zombie_direction);
    void SetGimmickJobParameter(hd::Vector3 nearest_gimmick_direction) {
        _nearest_gimmick_direction = nearest_gimmick_direction;
    }
    float breakClingPower() const { return _status_for_zombie.breakClingPower; }
    void setIndex(int index) { _status_for_zombie.index = static_cast<std::uint8_t>(index); }
    Character* liftUpCharacter() const;
    Character* carriedCharacter() const;
    IRunnerZombie* liftUpZombie() const;
    bool isCompeteRunning() const;

    // --- Gimmick effects ---
    bool IsGimmickAvairable() const;
    void SpeedGimmickReset();
    void GimmickReset();
    void SpeedUp();
    void SpeedDown();
    void ChangeSpeedRate(float speed_rate);
    /// Knocked down for TumbleTime; nothing while invincible.
    virtual void Tumble();
    void Invisible();
    void Invincible();
    /// Knocked down and pushed with `force`.
    void InvincibleForce(hd::Vector3 force);
    void Thunder();
    void UpdateGimmickTimer();

    // --- Goal walk ---
    /// The winner walks into the helicopter at `hellicopter_transform` and rides it.
    NUK::Routine PlayGoalProduction(hd::Transform* hellicopter_transform, IGoalCamera* main_camera);
    /// Seconds of the walk from `from` to `to`: sqrt of the horizontal distance clamped to [0.25, 2].
    static float GoalWalkTime(hd::Vector3 from, hd::Vector3 to);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const hd::Collision& collision) override;
    void OnCollisionStay(const hd::Collision& collision) override;
    void OnCollisionExit(const hd::Collision& collision) override;
    void OnTriggerEnter(hd::Collider* other) override;
    void OnTriggerExit(hd::Collider* other) override;

protected:
    /// Whether the runner should move this step (the player's input or the computer's decision).
    virtual bool IsMoved() { return false; }
    /// Moves a runner that fell off back onto the course.
    virtual NUK::Routine Respawn();
    /// Sets _is_detach_action when the runner makes a shake-off action this step.
    virtual void UpdateDetach() {}

    /// Shake-off bookkeeping, each step from the step routine.
    void ZombieDetach(bool is_move);
    void ClearMoveInput() { _move_vec = hd::Vector3::zero(); }
    /// The kept record for the crowd (a computer runner sets its zombieSearchRange).
    CharacterStatus& statusForZombie() { return _status_for_zombie; }
    hd::Vector3 Forward() const;

    bool _is_detach_action = false;

private:
    using WallMap = std::vector<std::pair<hd::Ref<hd::GameObject>, hd::Vector3>>;

    NUK::Routine Execute();
    NUK::Routine Compete(hd::Ref<Character> other);
    NUK::Routine CompeteZombie(hd::Ref<hd::Component> zombie);
    NUK::Routine ThrowAction();
    NUK::Routine Throw(bool is_move);
    NUK::Routine GoalWalk(hd::Transform* hellicopter_transform, IGoalCamera* main_camera);
    void LiftUp(Character* other);
    void LiftUpZombie(IRunnerZombie* zombie, hd::Component* zombie_component);
    void Carried(hd::Transform* point);
    void ClearHeld();
    void StopRoutines();

    /// The first contact point on this runner's own collider.
    const hd::ContactPoint* OwnContact(const hd::Collision& collision) const;
    bool TryGetContactPointNomal(const hd::Collision& collision, hd::Vector3& normal) const;
    bool TryGetContactPoint(const hd::Collision& collision, hd::Vector3& point) const;
    void OnWallContact(const hd::Collision& collision, bool is_enter);
    void OnThroughWallContact(const hd::Collision& collision, bool is_enter);
    void OnCharacterContactEnter(const hd::Collision& collision, Character* other);
    void OnZombieContactEnter(const hd::Collision& collision, IRunnerZombie* zombie,
                              hd::Component* component);
    void LandingTail(hd::GameObject* object);
    /// Records whether this step's contacts included one the runner stands on.
    void NoteContacts(const hd::Collision& collision);
    /// The body's friction for the next step and the footing height, from the last step's contacts.
    void ReadLastContacts();
    void ClimbWall();
    void ThroughWall();
    void CheckActionRayCast();
    void SetInvisible(bool enable);
    void SetInvincible(bool enable);
    void CheckRespawn();
    bool TryGetRespawnPosition(hd::Vector3 base_pos, hd::Vector3& hit) const;
    /// Replaces a non-finite body placement by the last good one (a solver blow-up).
    void GuardBody();
    /// Replaces the effect in `slot` by `effect_id` playing on the runner.
    void StartAttachedEffect(RunnerEffect::Stop& slot, int effect_id);
    static void StopEffect(RunnerEffect::Stop& slot);
    bool BaseLayerInTransition() const;
    bool BaseLayerPlays(GameConstant::eCharacterMotion motion) const;
    static WallMap::iterator Find(WallMap& map, const hd::GameObject* object);
    void TurnToFace(hd::Vector3 normal);

    hd::Ref<hd::Rigidbody> _rigidbody;
    hd::Ref<hd::Transform> _look_at_offset;
    hd::Ref<hd::Transform> _lift_up_transform;
    hd::Ref<CharacterRagdollAnimatorController> _skin;
    const MasterData_Skin::Row* _skin_master = nullptr;
    std::shared_ptr<const MasterData_Skin> _skin_table;  // keeps _skin_master alive
    IRunnerLevel* _level = nullptr;

    eCharacterState _state = eCharacterState::Wait;
    hd::Vector3 _move_vec;
    hd::Vector3 _nearest_zombie_direction;
    hd::Vector3 _nearest_gimmick_direction;
    bool _is_state_change = false;
    NUK::Routine _execute_routine;
    NUK::Routine _respawn_routine;
    bool _is_goal = false;
    int _speed_level = 1;
    int _power_level = 1;
    int _technique_level = 1;
    hd::Ref<hd::GameObject> _climb_wall;
    WallMap _hit_walls;
    WallMap _hit_through_walls;
    hd::Ref<hd::GameObject> _footing_object;
    // The body's own friction, taken when it is bound: its grip while it stands on something. A
    // step after one that touched only sides (hanging against one) runs without friction, so the
    // runner slips down instead of being held up by its own push into the side.
    float _ground_friction = 0.0f;
    bool _touched = false;  // in the last physics step: any contact, and any top contact
    bool _stood = false;
    float _footing_height = 0.0f;  // where the runner last stood (or was set up)
    int _cling_count = 0;
    float _deceleration_value = 0.0f;
    float _max_cling_power = 0.0f;
    CharacterStatus _status_for_zombie;
    float _non_cling_time = 0.0f;
    float _detach_time = 0.0f;
    hd::Vector3 _detach_vec;
    hd::Vector3 _before_detach_vec;
    int _layer_index = static_cast<int>(GameConstant::eLayer::Player1);
    NUK::Routine _compete_routine;
    hd::Ref<Character> _lift_up_character;
    hd::Ref<Character> _carried_character;
    hd::Ref<hd::Transform> _carried_transform;
    bool _is_compete = false;
    hd::Ref<hd::Component> _carried_zombie;
    hd::Ref<hd::Component> _lift_up_zombie;
    NUK::Routine _throw_routine;
    RunnerEffect::Stop _cling_zombie_effect;
    RunnerEffect::Stop _gimmick_effect;
    std::string _user_name;
    bool _advance_action = false;
    float _high_jump_time = 0.0f;
    hd::Vector3 _high_jump_vec;
    float _speed_rate = 1.0f;
    float _tumble_time = 0.0f;
    hd::Ref<hd::Transform> _back_to_parent;
    bool _rides_helicopter = false;
    float _speed_up_time = 0.0f;
    float _speed_down_time = 0.0f;
    float _invisible_time = 0.0f;
    float _invincible_time = 0.0f;
    float _compete_effect_time = 0.0f;
    bool _low_walls_off = false;

    // The last placement a step left finite, and whether a blow-up has been reported.
    hd::Vector3 _good_position;
    hd::Quaternion _good_rotation = hd::Quaternion::identity();
    bool _blow_up_reported = false;
    hd::Vector3 _setup_position;
    hd::Quaternion _setup_rotation = hd::Quaternion::identity();
};
