// Parameters, the state rule, the level life cycle, the step routine and the physics-step hook.
#include "level/runner/Character.h"

#include <cmath>
#include <iterator>

#include "data/masterdata/MasterDataManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "level/runner/IRunnerZombie.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {

using Motion = GameConstant::eCharacterMotion;
using State = eCharacterState;
using Layer = GameConstant::eLayer;

const GameSettings& S() {
    return GameConstant::settings();
}

// The row of a parameter table for a level; a level the table lacks reads as the neutral 100 %.
template <class Table>
const typename Table::Row* LevelRow(int level) {
    // Null here is no error: Percent reads a missing row as 100, so a runner keeps its neutral
    // values while master data is not available or a table lacks the level.
    if (!MasterDataManager::IsAvailable()) return nullptr;
    const auto table = MasterDataManager::instance()->Get<Table>();
    if (!table) return nullptr;
    // Levels are stored unchecked and limited only here: 0 reads row 1, and a level above
    // PameterLevelMax reads the row of PameterLevelMax.
    const int clamped = hd::Mathf::Clamp(level, 1, S().PameterLevelMax);
    for (const auto& row : table->rows())
        if (row.level == clamped) return &row;
    return nullptr;
}
template <class Row>
float Percent(const Row* row) {
    // Turns a percentage into a factor: 120 gives 1.2, and a null row gives 1.0.
    return (row ? row->value : 100.0f) / 100.0f;
}

// The motion each state plays, in state order; Max for LiftUp, whose motions the throw routine plays.
constexpr Motion kStateMotion[] = {Motion::Idle,    Motion::Walk00, Motion::Run00, Motion::Climb,
                                   Motion::Climbed, Motion::Slide,  Motion::Jump,  Motion::JumpLanding,
                                   Motion::Respawn, Motion::Max,    Motion::Down,  Motion::Down,
                                   Motion::Tumble};
// A state added without an entry above stops the build, since setState indexes the table by state
// number. The check compares sizes only, so reordering the states still needs the table reordered
// by hand.
static_assert(std::size(kStateMotion) == static_cast<size_t>(State::Max));

// A layer belongs to one object and is not inherited, so the whole hierarchy is walked; otherwise
// children would stay on the layer of the previous level.
void SetLayerRecursive(hd::Transform* t, int layer) {
    t->gameObject()->setLayer(layer);
    for (int i = 0; i < t->childCount(); ++i) SetLayerRecursive(t->GetChild(i), layer);
}

}  // namespace

// --- Parameters ---

float Character::characterSpeed() const {
    // A pure factor of about 1; moveSpeed supplies the base speed. With a skin_speed of 2, a
    // SkinPameterCorrection of 0.1 and a level row of 110, it is 1.2 * 1.1 = 1.32, times
    // GimmickInvincibleRate while invincible.
    const float k = isInvincible() ? S().GimmickInvincibleRate : 1.0f;
    const float skin = _skin_master ? static_cast<float>(_skin_master->skin_speed) : 0.0f;
    return k * (1.0f + S().SkinPameterCorrection * skin) * Percent(speedMasterData());
}
// Unlike the speed and technique factors this already contains its base value, so callers such as
// throwPower must not multiply by BaseCharacterPower again.
float Character::characterPower() const {
    const float k = isInvincible() ? S().GimmickInvincibleRate : 1.0f;
    const float skin = _skin_master ? static_cast<float>(_skin_master->skin_power) : 0.0f;
    return k * (1.0f + S().SkinPameterCorrection * skin) * S().BaseCharacterPower *
           Percent(powerMasterData());
}
// Invincibility does not enter here, so climbing and sliding speeds, both built on this value,
// stay the same while it lasts.
float Character::characterTechnique() const {
    const float skin = _skin_master ? static_cast<float>(_skin_master->skin_technique) : 0.0f;
    return (1.0f + S().SkinPameterCorrection * skin) * Percent(techniqueMasterData());
}
// Drag from clinging zombies divides the speed instead of being subtracted, so growing drag slows
// the runner without turning it backwards: a drag product of 1 halves the speed, 3 quarters it,
// and 0 leaves it as it is.
float Character::moveSpeed() const {
    return _speed_rate * S().BaseMoveSpeed * characterSpeed() /
           (1.0f + _deceleration_value * S().ZombieDecelerationRate);
}
float Character::climbSpeed() const {
    return S().BaseClimbSpeed * characterTechnique();
}
float Character::slideSpeed() const {
    return S().BaseSlideSpeed * characterTechnique();
}
float Character::jumpSpeed() const {
    return S().BaseJumpSpeed;
}
float Character::throwPower() const {
    return characterPower() * S().ThrowPower;
}
float Character::baseRotateSpeed() const {
    return S().RotateSpeed;
}
float Character::verticalCheckValue() const {
    return S().VerticalCheckValue;
}

const MasterData_ParameterSpeed::Row* Character::speedMasterData() const {
    return LevelRow<MasterData_ParameterSpeed>(_speed_level);
}
const MasterData_ParameterPower::Row* Character::powerMasterData() const {
    return LevelRow<MasterData_ParameterPower>(_power_level);
}
const MasterData_ParameterTechnique::Row* Character::techniqueMasterData() const {
    return LevelRow<MasterData_ParameterTechnique>(_technique_level);
}
void Character::SetParameterLevels(int speed, int power, int technique) {
    _speed_level = speed;
    _power_level = power;
    _technique_level = technique;
}

// --- Life cycle ---

void Character::Awake() {
    Reset();
}

void Character::Reset() {
    hd::Rigidbody* body = gameObject()->GetComponent<hd::Rigidbody>();
    // Binding the same body again keeps its grip: its friction may be switched off just now.
    if (body != _rigidbody.get()) _ground_friction = body ? body->friction() : 0.0f;
    // Assigned only after the comparison above, which needs the previously bound body to tell a
    // rebind from a new one.
    _rigidbody = body;
    _look_at_offset = transform()->FindDescendant("LooAtOffset");
    _lift_up_transform = transform()->FindDescendant("LiftUpTransform");
    // Gives GuardBody a placement to return to even if the very first step it checks is already
    // not finite.
    _good_position = transform()->position();
    _good_rotation = transform()->rotation();
}

hd::Rigidbody* Character::rigidbody() const {
    return _rigidbody.get();
}
hd::Transform* Character::lookAtOffset() const {
    return _look_at_offset.get();
}
// Falls back to the runner's own transform when the child point is missing, so callers get a
// usable point; lookAtOffset has no such fallback and may return null.
hd::Transform* Character::liftUpTransform() const {
    return _lift_up_transform ? _lift_up_transform.get() : transform();
}

void Character::Setup(hd::Vector3 position, hd::Quaternion rotation, int layer_index, std::string user_name,
                      bool /*is_title*/) {
    // A winner may still hang under the helicopter. It goes back to its former parent before being
    // placed, so that it no longer moves with the helicopter in the new level.
    if (_rides_helicopter) {
        transform()->SetParent(_back_to_parent.get(), true);
        _back_to_parent = nullptr;
        _rides_helicopter = false;
    }
    // A slide cut off by the last level must not carry its switched-off low walls over.
    SetActivateLowWalls(true);
    if (_rigidbody) _rigidbody->setIsKinematic(false);
    SetTransform(position, rotation);
    gameObject()->SetActive(true);
    SetUpParameterLevel();
    _layer_index = layer_index;
    _user_name = std::move(user_name);
    _speed_rate = 1.0f;
    SetLayerRecursive(transform(), layer_index);
    _setup_position = position;
    _setup_rotation = rotation;
    // Until the runner has stood on something, the start height counts as its last footing.
    _footing_height = position.y;
    // Clears what the last race left and stops its routines, so the runner stands idle until
    // IngameStart launches the step routine. The goal flag survives this call; IngameStart clears
    // it.
    IngameEnd();
}

// With a body the placement goes through the body rather than the transform. The last good
// placement moves along, or GuardBody could throw the runner back to where it was before the move.
void Character::SetTransform(hd::Vector3 position, hd::Quaternion rotation) {
    if (_rigidbody) {
        _rigidbody->setPosition(position);
        _rigidbody->setRotation(rotation);
    } else {
        transform()->SetPositionAndRotation(position, rotation);
    }
    _good_position = position;
    _good_rotation = rotation;
}

void Character::SetUpParameterLevel() {
    SetParameterLevels(1, 1, 1);
}

NUK::Routine Character::ChangeSkin(int skin_id, bool /*play_effect*/) {
    // The row points into the table that _skin_table keeps alive, so it is dropped before that
    // handle is replaced. While it is null the skin bonuses count as 0.
    _skin_master = nullptr;
    _skin_table =
        MasterDataManager::IsAvailable() ? MasterDataManager::instance()->Get<MasterData_Skin>() : nullptr;
    // A skin id the table no longer has gives no bonuses.
    if (_skin_table) _skin_master = _skin_table->Find(skin_id);
    co_return;
}

void Character::SetSkinRig(CharacterRagdollAnimatorController* skin) {
    _skin = skin;
    if (skin) skin->gameObject()->SetActive(true);
}

void Character::PlayMotion(GameConstant::eCharacterMotion motion) {
    if (auto* rig = _skin.get()) rig->PlayMotion(motion, climbSpeed(), true);
}

void Character::setState(eCharacterState state) {
    // Tumble refuses even a new Tumble or Respawn, so code that needs another state must go
    // through Wait first. A refused call also leaves isStateChange as it was.
    if (_state == State::Tumble && state != State::Wait) return;
    // Describes only the latest accepted call: setting the same state again turns it back to false
    // and does not restart the motion.
    _is_state_change = _state != state;
    _state = state;
    const auto index = static_cast<size_t>(state);
    if (_is_state_change && index < std::size(kStateMotion) && kStateMotion[index] != Motion::Max)
        PlayMotion(kStateMotion[index]);
}

void Character::IngameStart() {
    setState(State::Wait);
    _deceleration_value = 0.0f;
    _max_cling_power = 0.0f;
    _speed_up_time = 0.0f;
    _speed_down_time = 0.0f;
    _is_goal = false;
    ChangeSpeedRate(1.0f);
    GimmickReset();
    ClearMoveInput();
    // The old step routine is ended before its handle is overwritten; otherwise two of them could
    // drive the same body.
    NUK::Co::End(_execute_routine, NUK::Co::eType::FixedUpdate);
    _execute_routine = NUK::Co::Run(Execute(), NUK::Co::eType::FixedUpdate, gameObject());
    _non_cling_time = 0.0f;
}

void Character::StopRoutines() {
    using Kind = NUK::Co::eType;
    // Each routine is paired with the scheduler list it is ended on. A routine added to the class
    // needs its entry here, or it would outlive the race.
    const std::pair<NUK::Routine*, Kind> routines[] = {{&_respawn_routine, Kind::FixedUpdate},
                                                       {&_execute_routine, Kind::FixedUpdate},
                                                       {&_compete_routine, Kind::Update},
                                                       {&_throw_routine, Kind::Update}};
    for (auto [routine, kind] : routines) {
        if (*routine) NUK::Co::End(*routine, kind);
        routine->reset();
    }
}

void Character::IngameEnd() {
    // Wait is the one state that also gets a runner out of Tumble, so a race can end during a
    // knock-down.
    setState(State::Wait);
    _deceleration_value = 0.0f;
    _max_cling_power = 0.0f;
    if (_rigidbody) _rigidbody->Stop();
    StopRoutines();
    _climb_wall = nullptr;
    _hit_walls.clear();
    _hit_through_walls.clear();
    _footing_object = nullptr;
    StopEffect(_cling_zombie_effect);
    _cling_count = 0;
    _is_compete = false;
    ClearHeld();
    _speed_up_time = 0.0f;
    _speed_down_time = 0.0f;
    ChangeSpeedRate(1.0f);
    GimmickReset();
    // The race may end in the middle of a slide.
    SetActivateLowWalls(true);
}

// Only forgets the references; whoever was held is not told. Anything that must be let go properly
// has to be released before this call, as IngameGoal does with its zombie.
void Character::ClearHeld() {
    _lift_up_character = nullptr;
    _carried_character = nullptr;
    _carried_transform = nullptr;
    _carried_zombie = nullptr;
    _lift_up_zombie = nullptr;
}

void Character::IngameGoal() {
    _is_goal = true;
    // Read before IngameEnd, which stops the body; the saved velocity is handed back afterwards as
    // the runner's momentum.
    const hd::Vector3 velocity = _rigidbody ? _rigidbody->velocity() : hd::Vector3::zero();
    if (auto* zombie = liftUpZombie()) zombie->LiftEnd(hd::Vector3::zero());
    IngameEnd();
    MoveAddForce(velocity, hd::Vector3::zero(), true);
    // Comes last because IngameEnd returns to Wait, whose Idle motion would otherwise replace the
    // dance.
    PlayMotion(hd::Random::Range(1, 10) % 2 == 1 ? Motion::Dance00 : Motion::Dance01);
}

hd::Vector3 Character::Forward() const {
    return transform()->forward();
}

// The velocity is set first and the move added on top, so the result is their sum, whatever the
// mass. Callers choose what survives: running passes the current vertical speed as override and
// keeps falling normally, while climbing passes zero and so rises at a constant speed.
void Character::MoveAddForce(hd::Vector3 move_value, hd::Vector3 override_velocity, bool is_rotate) {
    hd::Rigidbody* body = _rigidbody.get();
    if (!body) return;
    if (is_rotate) {
        const hd::Vector3 look{_move_vec.x, 0.0f, _move_vec.z};
        // A cleared direction has no heading: keep the current one.
        if (look.sqrMagnitude() > kMinTurnDirection * kMinTurnDirection) {
            // Each call turns by a share of the remaining angle, so the turn eases out: with a
            // step of 0.02 s and a RotateSpeed of 10 it covers about a fifth of what is left.
            const hd::Quaternion target = hd::Quaternion::LookRotation(look, hd::Vector3::up());
            body->setRotation(hd::Quaternion::Lerp(body->rotation(), target,
                                                   hd::Time::fixedDeltaTime() * baseRotateSpeed()));
        }
    }
    if (_high_jump_time > 0.0f) {
        // The blend is written back, so the jump's horizontal part fades faster than linearly. A
        // part of 4 against an override of 0 becomes 2 with 0.5 s left, then 0.96 with 0.48 s
        // left. With a second or more left it stays whole.
        _high_jump_vec =
            hd::Vector3::Lerp(override_velocity, _high_jump_vec, hd::Mathf::Clamp01(_high_jump_time));
        // The vertical speed comes from the body, not from the override, so gravity shapes the arc
        // during the blend.
        body->setVelocity({_high_jump_vec.x, body->velocity().y, _high_jump_vec.z});
    } else {
        body->setVelocity(override_velocity);
    }
    body->AddForce(move_value, hd::ForceMode::VelocityChange);
}

hd::Vector3 Character::GetPosition() const {
    return transform()->position();
}

bool Character::isRunning() const {
    return NUK::Co::IsRun(_execute_routine);
}

bool Character::BaseLayerInTransition() const {
    return _skin && _skin->IsAnimatorStateTransition(0);
}

bool Character::BaseLayerPlays(Motion motion) const {
    // Without a rig there is no motion to wait for.
    return !_skin || _skin->IsPlayState(motion);
}

// --- The step routine ---

NUK::Routine Character::Execute() {
    // One pass is one physics step, in two stages. The first switch holds the states that take
    // several steps and yields inside them; the rest applies timers, state changes and movement
    // for the current step. A state set in the first stage is therefore acted on in the same pass.
    while (true) {
        if (_is_goal) co_return;
        CheckActionRayCast();
        const float dt = hd::Time::fixedDeltaTime();
        switch (_state) {
            // Lies down, waits _tumble_time, then gets up. Each wait also watches the state, so a
            // reset to Wait from elsewhere cuts it short.
            case State::Tumble: {
                while (BaseLayerInTransition() && _state == State::Tumble) co_yield nullptr;
                NUK::Routine timer = NUK::Co::Run(NUK::Wait::Seconds(_tumble_time), NUK::Co::eType::Update);
                while (NUK::Co::IsRun(timer) && _state == State::Tumble) co_yield nullptr;
                // Ends the timer too when the knock-down was cut short, so that it does not run on
                // without anyone waiting for it.
                if (timer) NUK::Co::End(timer);
                PlayMotion(Motion::WakeUp);
                while (_state == State::Tumble && (BaseLayerInTransition() || !BaseLayerPlays(Motion::Idle)))
                    co_yield nullptr;
                // Drops the direction wanted before the fall, so the runner does not get up and
                // turn towards an old input.
                ClearMoveInput();
                setState(State::Wait);
                break;
            }
            // Waits for the routine that moves the runner back, then for the rig to reach Idle.
            // The state stays Respawn here; the second switch below moves it on to Moving or Wait.
            case State::Respawn: {
                if (_rigidbody) _rigidbody->Stop();
                if (_respawn_routine && _state == State::Respawn) {
                    while (NUK::Co::IsRun(_respawn_routine)) co_yield nullptr;
                    _respawn_routine.reset();
                }
                while (_state == State::Respawn && (BaseLayerInTransition() || !BaseLayerPlays(Motion::Idle)))
                    co_yield nullptr;
                ClearMoveInput();
                break;
            }
            case State::Through: {
                _advance_action = false;
                auto push = [this] {
                    const hd::Vector3 f = Forward();
                    // Keeps the current vertical speed, so a runner sliding over an edge still
                    // falls.
                    const float vy = _rigidbody ? _rigidbody->velocity().y : 0.0f;
                    MoveAddForce(hd::Vector3{f.x, 0.0f, f.z} * slideSpeed(), {0.0f, vy, 0.0f}, false);
                };
                push();
                co_yield nullptr;
                // The slide lasts as long as its motion. The test for a rig is what ends it
                // without one: BaseLayerPlays answers true then, and the loop would not stop. Such
                // a runner slides for a single step.
                while (_state == State::Through &&
                       (BaseLayerInTransition() || BaseLayerPlays(Motion::Slide)) && _skin) {
                    push();
                    co_yield nullptr;
                }
                // A knock-down during the slide stays; the low walls come back whatever ended it.
                if (_state == State::Through) setState(State::Wait);
                SetActivateLowWalls(true);
                // Contacts noted before or during the slide must go, as the default case below
                // would otherwise try to start another slide from them in this same pass.
                _hit_through_walls.clear();
                break;
            }
            default:
                break;
        }

        // Asked once, after any waiting above, so the shake-off and the movement of this step work
        // from the same fresh answer.
        const bool moved = IsMoved();
        ZombieDetach(moved);
        if (_non_cling_time > 0.0f) _non_cling_time = std::max(0.0f, _non_cling_time - dt);
        // Holding someone overrides the state chosen so far, in every step, until both references
        // are cleared; only Tumble resists it.
        if (_lift_up_character || _lift_up_zombie) setState(State::LiftUp);
        // Running stays blocked while _advance_action is set and the jump time lasts. With 0.05 s
        // and steps of 0.02 s, three steps count down to -0.01 and the fourth clears the flag.
        if (_high_jump_time <= 0.0f) {
            _advance_action = false;
        } else if (_state == State::JumpOff) {
            _high_jump_time -= dt;
        } else {
            // Leaving JumpOff early, by landing for example, drops the rest of the blend, so
            // MoveAddForce uses its override again at once.
            _high_jump_time = 0.0f;
            _high_jump_vec = hd::Vector3::zero();
        }

        const State walking = moved ? State::Moving : State::Wait;
        auto climb_push = [this] { MoveAddForce({0.0f, climbSpeed(), 0.0f}, hd::Vector3::zero(), false); };
        // Takes the wall's origin as its middle and its vertical scale as its height: at y 3 with
        // scale 4 the top is 5. It dereferences _climb_wall, so the callers test that first.
        auto wall_top = [this] {
            const hd::Transform* wall = _climb_wall->transform();
            return wall->position().y + wall->lossyScale().y * 0.5f;
        };
        bool run_rule = false;
        switch (_state) {
            case State::Climb:
                _advance_action = false;
                if (!_climb_wall) {  // the wall is gone: nothing left to climb
                    setState(walking);
                    break;
                }
                climb_push();
                // The last unit is left to Climbed: with a top at 5, the state changes at height 4
                // and the hop over the edge comes at 5.
                if (GetPosition().y >= wall_top() - 1.0f) {
                    setState(State::Climbed);
                    // The wall is struck from the contacts while still being climbed, so the
                    // default case does not grab it again once the runner is over the top.
                    if (auto it = Find(_hit_walls, _climb_wall.get()); it != _hit_walls.end())
                        _hit_walls.erase(it);
                }
                break;
            case State::Climbed:
                if (!_climb_wall || GetPosition().y >= wall_top()) {
                    const hd::Vector3 f = Forward();
                    const float h = S().ClimbedVelocityHorizontal;
                    // A single push up and forward carries the runner onto the wall; the zero
                    // override removes the climbing speed first.
                    MoveAddForce({h * f.x, S().ClimbedVelocityVertical, h * f.z}, hd::Vector3::zero(), false);
                    setState(walking);
                    _climb_wall = nullptr;
                } else {
                    climb_push();
                }
                break;
            case State::JumpLand:
            case State::Respawn:
                setState(walking);
                break;
            // The body is put on the carrier's point in each step and stopped, so speed gathered
            // from gravity or collisions cannot pull it away.
            case State::Carried:
                if (_carried_transform && _rigidbody) {
                    _rigidbody->setPosition(_carried_transform->position());
                    _rigidbody->Stop();
                }
                break;
            case State::Throw:
                break;
            // A runner holding someone can still run, but skips the wall checks of the default
            // case and so neither climbs nor slides.
            case State::LiftUp:
                run_rule = true;
                break;
            default:  // Wait, Start, Moving, JumpOff, Tumble
                _throw_routine.reset();
                // ClimbWall may decline, and the state tells: only when it became Climb is the
                // rest skipped. Walls come before low walls, so climbing wins when both are
                // touched.
                if (!_hit_walls.empty()) {
                    ClimbWall();
                    if (_state == State::Climb) break;
                }
                if (!_hit_through_walls.empty()) {
                    ThroughWall();
                    if (_state == State::Through) break;
                }
                run_rule = true;
                break;
        }
        if (run_rule) {
            const float vy = _rigidbody ? _rigidbody->velocity().y : 0.0f;
            if (moved && !_advance_action) {
                // These states go on while the runner is pushed forward; switching to Moving would
                // cut off their motion, or for LiftUp flicker with the change back in the next
                // step.
                if (_state != State::JumpOff && _state != State::LiftUp && _state != State::Tumble)
                    setState(State::Moving);
                const hd::Vector3 f = Forward();
                MoveAddForce(hd::Vector3{f.x, 0.0f, f.z} * moveSpeed(), {0.0f, vy, 0.0f}, true);
            } else if (_state == State::Moving) {
                // Only a runner that was Moving is braked. One in JumpOff without input keeps its
                // horizontal speed, and the vertical speed is kept in both cases.
                setState(State::Wait);
                if (_rigidbody) _rigidbody->setVelocity({0.0f, vy, 0.0f});
            }
        }
        co_yield nullptr;
    }
}

// --- The physics-step hook ---

void Character::FixedUpdate() {
    // Runs first, so that the checks after it do not work with a placement or velocity that is not
    // finite.
    GuardBody();
    ReadLastContacts();
    if (_is_goal) return;
    // Gimmick times count down only while the step routine runs, so they stand still outside a
    // race.
    if (isRunning()) UpdateGimmickTimer();
    // Also outside a race: a runner left falling when a level ended must come back too.
    if (_rigidbody && !_rigidbody->isKinematic()) CheckRespawn();
}

void Character::GuardBody() {
    hd::Rigidbody* body = _rigidbody.get();
    if (!body) return;
    const hd::Vector3 p = body->position(), v = body->velocity();
    const hd::Quaternion q = body->rotation();
    auto finite = [](std::initializer_list<float> values) {
        for (float f : values)
            if (!std::isfinite(f)) return false;
        return true;
    };
    // One NaN or infinity among the ten numbers rejects the whole sample, so position and rotation
    // are kept from the same step.
    if (finite({p.x, p.y, p.z, v.x, v.y, v.z, q.x, q.y, q.z, q.w})) {
        _good_position = p;
        _good_rotation = q;
        _blow_up_reported = false;
        return;
    }
    // Logs once for a run of bad steps; the next finite step arms the message again.
    if (!_blow_up_reported) {
        hd::Log::Error("runner",
                       "{}: the body's placement or velocity is not finite; put back at ({}, {}, {})",
                       gameObject()->name(), _good_position.x, _good_position.y, _good_position.z);
        _blow_up_reported = true;
    }
    body->setPosition(_good_position);
    body->setRotation(_good_rotation);
    // The speed has to go as well: a velocity that is not finite would spoil the restored position
    // in the next step.
    body->Stop();
}

void Character::OnDestroy() {
    StopEffect(_cling_zombie_effect);
    StopEffect(_gimmick_effect);
}

// --- Effects ---

void Character::StartAttachedEffect(RunnerEffect::Stop& slot, int effect_id) {
    // The slot holds the handle that stops the running effect, so that effect is stopped before
    // the slot is overwritten.
    StopEffect(slot);
    slot = RunnerEffect::Start(effect_id, transform(), hd::Vector3::zero());
}

void Character::StopEffect(RunnerEffect::Stop& slot) {
    if (slot) slot();
    // Emptied after use, so stopping twice is harmless and a filled slot means an effect was
    // started and not yet stopped through it.
    slot = {};
}

// Matches by object identity in a linear search. A miss returns end(), which callers must test
// before erasing.
Character::WallMap::iterator Character::Find(WallMap& map, const hd::GameObject* object) {
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->first.get() == object) return it;
    return map.end();
}
