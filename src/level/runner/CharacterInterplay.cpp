// Push contests, lifting and throwing, the zombie crowd's record and report, shaking zombies off,
// gimmick effects, respawning and the goal walk.
#include <algorithm>
#include <cmath>

#include "data/haptics/Haptics.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "level/runner/Character.h"
#include "level/runner/IRunnerLevel.h"
#include "level/runner/IRunnerZombie.h"
#include "level/settings/GameSounds.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {

using Motion = GameConstant::eCharacterMotion;
using State = eCharacterState;
using Layer = GameConstant::eLayer;
using Kind = NUK::Co::eType;
constexpr int L(Layer layer) {
    return static_cast<int>(layer);
}
const GameSettings& S() {
    return GameConstant::settings();
}

// The player feels and hears each knock its invincible runner deals; the vibration switch holds.
void PlayerHit() {
    Haptics::Medium();
    GameSounds::PlayRestart(GameSounds::kHit);
}

}  // namespace

Character* Character::liftUpCharacter() const {
    return _lift_up_character.get();
}
Character* Character::carriedCharacter() const {
    return _carried_character.get();
}
// The zombie is held as a component and cast on each call. A cast of null gives null, so empty
// hands give null too.
IRunnerZombie* Character::liftUpZombie() const {
    return dynamic_cast<IRunnerZombie*>(_lift_up_zombie.get());
}
bool Character::isCompeteRunning() const {
    return NUK::Co::IsRun(_compete_routine);
}

// --- Push contests ---

void Character::OnCharacterContactEnter(const hd::Collision& collision, Character* other) {
    // A runner that is jumping, climbing, held or down can be neither knocked over nor drawn into
    // a contest by this touch.
    if (other->_state != State::Wait && other->_state != State::Moving) return;
    if (isInvincible() && !other->isInvincible()) {
        hd::Vector3 normal;
        if (!TryGetContactPointNomal(collision, normal)) return;
        if (_layer_index == L(Layer::Player1)) PlayerHit();
        // The contact normal points from the other runner towards this one, so its negative pushes
        // the other away.
        other->InvincibleForce(-normal * 5.0f);
    }
    if (_is_compete || other->_is_compete || _lift_up_zombie) return;
    _carried_zombie = nullptr;
    if (NUK::Co::IsRun(_compete_routine)) return;
    // With powers 3 and 2 only the stronger runner's call gets past this line. With equal powers
    // the first call raises both flags, and the other runner's call then stops at the flag test
    // above.
    if (characterPower() < other->characterPower()) return;  // the weaker one is lifted, it starts nothing
    // The point first: a contest that cannot start must not leave its flags behind.
    hd::Vector3 point;
    if (!TryGetContactPoint(collision, point)) return;
    _compete_effect_time = 0.0f;
    _is_compete = true;
    RunnerEffect::PlayAt(301, point);
    other->_is_compete = true;
    _compete_routine = NUK::Co::Run(Compete(other), Kind::Update, gameObject());
}

void Character::OnZombieContactEnter(const hd::Collision& collision, IRunnerZombie* zombie,
                                     hd::Component* component) {
    if (isInvincible()) {
        if (_layer_index == L(Layer::Player1)) PlayerHit();
        zombie->Tumble();
        return;
    }
    if (_state != State::Wait && _state != State::Moving) return;
    // One clinging zombie still allows a contest; two or more, or a runner in hand or being
    // pushed, rule it out.
    if (_cling_count > 1 || _lift_up_character || _carried_character) return;
    if (_is_compete || NUK::Co::IsRun(_compete_routine) || _carried_zombie || _lift_up_zombie) return;
    if (!zombie->IsThrowable() || !component) return;
    hd::Vector3 point;
    if (!TryGetContactPoint(collision, point)) return;
    _compete_effect_time = 0.0f;
    _is_compete = true;
    RunnerEffect::PlayAt(301, point);
    _compete_routine = NUK::Co::Run(CompeteZombie(component), Kind::Update, gameObject());
}

// Waits for the contest time and then lifts the other runner. The timer is a routine of its own
// and the flag is checked on each update, so lowering _is_compete ends the wait early. The other
// runner is kept as a Ref because it may be gone by the time the wait is over.
NUK::Routine Character::Compete(hd::Ref<Character> other) {
    // Marks whom the contest is with: OnCollisionStay repeats the clash effect for this runner,
    // and OnCollisionExit calls the contest off when it is no longer touched.
    _carried_character = other;
    NUK::Routine timer = NUK::Co::Run(NUK::Wait::Seconds(S().CompeteTimeCharacter), Kind::Update);
    while (_is_compete && NUK::Co::IsRun(timer)) co_yield nullptr;
    if (timer) NUK::Co::End(timer);
    // Cleared before the lift, so that the touch lost by lifting is not taken by OnCollisionExit
    // for a contest broken off.
    _carried_character = nullptr;
    if (other && _is_compete)
        LiftUp(other.get());
    else
        _is_compete = false;
}

NUK::Routine Character::CompeteZombie(hd::Ref<hd::Component> zombie) {
    _carried_zombie = zombie;
    NUK::Routine timer = NUK::Co::Run(NUK::Wait::Seconds(S().CompeteTimeZombie), Kind::Update);
    while (_is_compete && NUK::Co::IsRun(timer)) co_yield nullptr;
    if (timer) NUK::Co::End(timer);
    _carried_zombie = nullptr;
    // The cast gives null when the zombie has gone during the wait, which ends the contest without
    // a lift.
    if (auto* z = dynamic_cast<IRunnerZombie*>(zombie.get()); z && _is_compete)
        LiftUpZombie(z, zombie.get());
    else
        _is_compete = false;
}

void Character::LiftUp(Character* other) {
    _compete_routine.reset();
    // An earlier throw is still being played out, so this lift is dropped. Both flags were raised
    // at the start of the contest and both must come down, or neither runner could enter another
    // one.
    if (_throw_routine) {
        _is_compete = false;
        other->_is_compete = false;
        return;
    }
    setState(State::LiftUp);
    _lift_up_character = other;
    other->Carried(liftUpTransform());
    if (other->_rigidbody) other->_rigidbody->setPosition(liftUpTransform()->position());
    // Both flags stay up while the runner is held. That keeps either of them out of a new contest
    // until Throw lowers them.
    _throw_routine = NUK::Co::Run(ThrowAction(), Kind::Update, gameObject());
}

void Character::LiftUpZombie(IRunnerZombie* zombie, hd::Component* zombie_component) {
    _compete_routine.reset();
    // As in LiftUp, but a zombie contest raised only this runner's flag, so there is only one to
    // lower.
    if (_throw_routine) {
        _is_compete = false;
        return;
    }
    setState(State::LiftUp);
    _lift_up_zombie = zombie_component;
    zombie->LiftStart(liftUpTransform());
    _throw_routine = NUK::Co::Run(ThrowAction(), Kind::Update, gameObject());
}

void Character::Carried(hd::Transform* point) {
    setState(State::Carried);
    _carried_transform = point;
    // Without this the held runner would keep the speed it had when it was picked up.
    if (_rigidbody) _rigidbody->Stop();
}

// Holds, throws and returns to waiting: it lets the hold pose blend in, stays for a time that
// depends on what is held, runs Throw to its end and lets that motion blend as well.
// _throw_routine stands for the whole course, which is why LiftUp and LiftUpZombie refuse while it
// is set.
NUK::Routine Character::ThrowAction() {
    constexpr int kThrowLayer = 3;
    auto throw_blending = [this] { return _skin && _skin->IsAnimatorStateTransition(kThrowLayer); };
    _compete_routine.reset();
    PlayMotion(Motion::ThrowWait);
    // Gives the animator a frame to take up the new motion; asked at once, it might not report the
    // blend yet.
    co_yield nullptr;
    while (throw_blending()) co_yield nullptr;
    co_yield NUK::Wait::Seconds(_lift_up_character ? S().ThroughWaitTimeCharacter
                                                   : S().ThroughWaitTimeZombie);
    co_yield Throw(false);
    co_yield nullptr;
    while (throw_blending()) co_yield nullptr;
    // A knock-down that came during the throw stays.
    if (_state == State::LiftUp) setState(State::Wait);
    _is_compete = false;
    ClearHeld();
}

// Throws what is held to the left or right of the thrower, picked by whether a random number is
// odd. The direction is fixed before the short wait, so turning during the swing does not change
// where the throw goes.
NUK::Routine Character::Throw(bool /*is_move*/) {
    const bool left = hd::Random::Range(1, 10) % 2 == 1;
    PlayMotion(left ? Motion::ThrowL : Motion::ThrowR);
    const hd::Vector3 direction = left ? -transform()->right() : transform()->right();
    const hd::Vector3 velocity = direction * throwPower();
    co_yield NUK::Wait::Seconds(0.1f);
    if (_layer_index == L(Layer::Player1) && (_lift_up_character || _lift_up_zombie))
        GameSounds::Play(GameSounds::kWhoosh);
    // What was held may have gone during the wait; then neither branch runs and only the flag and
    // handle are cleared.
    if (Character* held = _lift_up_character.get()) {
        held->MoveAddForce(velocity, hd::Vector3::zero(), true);
        // In this state the first top surface it lands on sends it to Respawn, through LandingTail
        // or OnWallContact.
        held->setState(State::Throw);
        held->_is_compete = false;
        _lift_up_character = nullptr;
    } else if (IRunnerZombie* zombie = liftUpZombie()) {
        zombie->LiftEnd(velocity);
        _lift_up_zombie = nullptr;
    }
    _is_compete = false;
    _compete_routine.reset();
}

// --- The zombie crowd ---

CharacterStatus Character::GetStatusForZombie() {
    CharacterStatus& s = _status_for_zombie;
    s.position = GetPosition();
    s.rotation = transform()->rotation();
    s.maxClingPower = _max_cling_power;
    s.isNonCling = _non_cling_time > 0.0f;
    // A runner holding someone counts as standing for the zombies; one that jumps, climbs, slides
    // or lies down does not, nor does one that has reached the goal.
    const bool standing = _state == State::Wait || _state == State::Moving || _state == State::LiftUp;
    s.state = standing && !_is_goal ? GameConstant::eCharacterStateForZombie::STANDING
                                    : GameConstant::eCharacterStateForZombie::NOT_STANDING;
    return s;
}

void Character::SetJobParameter(int cling_count, float deceleration_value, float max_cling_power,
                                hd::Vector3 nearest_zombie_direction) {
    bool several = false;
    // Only a drop from some zombies to none goes to the other branch: 3 to 0 does, while 0 to 0, 0
    // to 2 and 3 to 1 stay here.
    if (cling_count != 0 || _cling_count <= 0) {
        _cling_count = cling_count;
        several = cling_count > 1;
    } else {  // the zombies have just let go
        // The burst shows only when the power built up in ZombieDetach beat the cling power.
        // Zombies that let go for another reason leave without it.
        if (!NUK::Co::IsRun(_compete_routine) && _state != State::Respawn &&
            max_cling_power < _status_for_zombie.breakClingPower) {
            RunnerEffect::PlayAt(303, GetPosition());
            if (_layer_index == L(Layer::Player1)) GameSounds::Play(GameSounds::kHit);
        }
        _cling_count = 0;
        // Starts the time in which GetStatusForZombie reports isNonCling, whether or not the burst
        // was shown.
        _non_cling_time = S().ZombieNonClingTime;
    }
    // During a contest, or with a zombie in hand, a single clinging zombie does not slow the
    // runner. Two or more do.
    if (!several && (NUK::Co::IsRun(_compete_routine) || _carried_zombie || _lift_up_zombie)) {
        _deceleration_value = 0.0f;
        _max_cling_power = max_cling_power;
        StopEffect(_cling_zombie_effect);
    } else {
        _deceleration_value = deceleration_value;
        _max_cling_power = max_cling_power;
        if (deceleration_value > 0.0f) {
            // The call comes with fresh values again and again, so the effect starts only when it
            // is not already attached.
            if (!_cling_zombie_effect) StartAttachedEffect(_cling_zombie_effect, 5);
        } else {
            StopEffect(_cling_zombie_effect);
        }
    }
    _nearest_zombie_direction = nearest_zombie_direction;
}

void Character::ZombieDetach(bool /*is_move*/) {
    const float dt = hd::Time::fixedDeltaTime();
    // Nothing has to be shaken off while the runner is not slowed, so the build-up below is
    // cleared on each such step.
    if (_deceleration_value > 0.0f) {
        UpdateDetach();
        if (_is_detach_action) {
            _is_detach_action = false;
            _before_detach_vec = _detach_vec;
            // Each shake adds a little: with power 10 and steps of 0.02 it is 0.2. The sum reaches
            // the zombies through GetStatusForZombie.
            _status_for_zombie.breakClingPower += characterPower() * dt;
            _detach_time = dt;
            return;
        }
        // Time since the last shake. Within ZombieDetachTime the power built up is kept; once it
        // runs out without a new shake, the code falls through and the runner starts from zero.
        if (_detach_time < S().ZombieDetachTime) {
            _detach_time += dt;
            return;
        }
    }
    _detach_time = 0.0f;
    _before_detach_vec = hd::Vector3::zero();
    _status_for_zombie.breakClingPower = 0.0f;
}

// --- Gimmick effects ---

bool Character::IsGimmickAvairable() const {
    return _state == State::Wait || _state == State::Start || _state == State::Moving ||
           _state == State::JumpLand;
}

void Character::ChangeSpeedRate(float speed_rate) {
    _speed_rate = speed_rate;
    if (_skin) {
        // The animator gets the same rate as the runner, so at 1.5 the motion also plays 1.5 times
        // as fast.
        if (hd::Animator* animator = _skin->animator()) animator->speed = speed_rate;
    }
}

// The timers are zeroed directly, so UpdateGimmickTimer sees them as not running and calls no end
// action for them.
void Character::SpeedGimmickReset() {
    _speed_up_time = 0.0f;
    _speed_down_time = 0.0f;
    ChangeSpeedRate(1.0f);
}

void Character::GimmickReset() {
    _invisible_time = 0.0f;
    SetInvisible(false);
    SetInvincible(false);
    _invincible_time = 0.0f;
    StopEffect(_gimmick_effect);
}

void Character::SpeedUp() {
    // Goes first because it stops _gimmick_effect, the slot the new effect is put in below.
    GimmickReset();
    _speed_up_time = S().GimmickSpeedUpTime;
    ChangeSpeedRate(S().GimmickSpeedUpRate);
    StartAttachedEffect(_gimmick_effect, 513);
}

void Character::SpeedDown() {
    GimmickReset();
    _speed_down_time = S().GimmickSpeedDownTime;
    ChangeSpeedRate(S().GimmickSpeedDownRate);
    StartAttachedEffect(_gimmick_effect, 515);
}

void Character::Invisible() {
    SpeedGimmickReset();
    GimmickReset();
    // SetJobParameter compares this with the cling power, so it beats any below 50 until
    // ZombieDetach clears it.
    _status_for_zombie.breakClingPower = 50.0f;
    _invisible_time = S().GimmickInvisibleTime;
    SetInvisible(true);
}

void Character::SetInvisible(bool enable) {
    if (_skin) _skin->SetOnlyOutline(enable);
    // GimmickReset passes false whether or not the runner was invisible, so the level must cope
    // with being told so repeatedly.
    if (_level) _level->Invisible(*this, enable);
}

void Character::Invincible() {
    SpeedGimmickReset();
    GimmickReset();
    _status_for_zombie.breakClingPower = 50.0f;
    _invincible_time = S().GimmickInvincibleTime;
    SetInvincible(true);
}

void Character::SetInvincible(bool enable) {
    if (_skin) _skin->SetOutline(enable);
}

void Character::Tumble() {
    if (isInvincible()) return;
    // A second knock while down only starts the time again; it does not enter the state anew.
    if (_state != State::Tumble) setState(State::Tumble);
    _tumble_time = S().TumbleTime;
    if (_rigidbody) _rigidbody->Stop();
}

void Character::Thunder() {
    Tumble();
    // Tumble has just set the ordinary time, so the longer or shorter one must be written after
    // it. The test is repeated because Tumble gives no sign that an invincible runner ignored it.
    if (!isInvincible()) _tumble_time = S().ThunderTime;
}

void Character::InvincibleForce(hd::Vector3 force) {
    // Tumble stops the body, so it has to come before the push.
    Tumble();
    MoveAddForce(force, hd::Vector3::zero(), false);
}

void Character::UpdateGimmickTimer() {
    const float dt = hd::Time::fixedDeltaTime();
    bool ended = false;
    // A timer at zero is not running and does nothing. A running one calls its end action once, on
    // the step that brings it to zero: 0.03 with steps of 0.02 goes to 0.01, then is set to 0 and
    // ends.
    auto tick = [&](float& time, auto end) {
        if (time <= 0.0f) {
            time = 0.0f;
            return;
        }
        time -= dt;
        if (time <= 0.0f) {
            time = 0.0f;
            end();
            ended = true;
        }
    };
    tick(_speed_up_time, [this] { ChangeSpeedRate(1.0f); });
    tick(_speed_down_time, [this] { ChangeSpeedRate(1.0f); });
    tick(_invisible_time, [this] { SetInvisible(false); });
    tick(_invincible_time, [this] { SetInvincible(false); });
    // The gimmicks share one effect slot, so it is stopped once after all the timers have been
    // counted down.
    if (ended) StopEffect(_gimmick_effect);
}

// --- Falling off and respawning ---

void Character::CheckRespawn() {
    if (GetPosition().y >= static_cast<float>(S().RespawnHeight)) return;
    // A runner still below the height on the next check would otherwise have two respawns at work.
    // It is ended with the same kind it was started with.
    if (_respawn_routine) NUK::Co::End(_respawn_routine, Kind::FixedUpdate);
    _respawn_routine = NUK::Co::Run(Respawn(), Kind::FixedUpdate, gameObject());
}

NUK::Routine Character::Respawn() {
    const hd::Vector3 position = GetPosition();
    // From above the ground it fell from: a probe starting inside or under a high course misses it.
    const float height = std::max(RESPAWN_PROBE_HEIGHT, _footing_height + RESPAWN_PROBE_HEIGHT);
    hd::Vector3 probe{position.x, height, position.z};
    hd::Vector3 hit;
    bool found = false;
    for (int i = 0; i < RESPAWN_CHECK_Z && !found; ++i) {
        // Steps back before the first probe, so the row where the runner fell is not tried. Each
        // further row lies at a lower z, and the first one with usable ground wins.
        probe.z -= RESPAWN_CHECK_VALUE;
        found = TryGetRespawnPosition(probe, hit);
    }
    hd::Vector3 start;
    hd::Quaternion start_rotation;
    if (found)
        SetTransform(hit, hd::Quaternion::identity());
    else if (_level && _level->GetPlayerStart(start, start_rotation))
        SetTransform(start, start_rotation);
    else
        SetTransform(_setup_position, _setup_rotation);  // no stage to ask: where this level placed it
    if (_rigidbody) _rigidbody->Stop();
    setState(State::Respawn);
    // There is no yield above, so the move, the stop and the change of state happen in one go.
    co_return;
}

bool Character::TryGetRespawnPosition(hd::Vector3 base_pos, hd::Vector3& hit) const {
    // Steps towards the middle, x = 0, and on past it. From 2.5 with a step of 1 it would try 1.5,
    // 0.5, -0.5 and so on; the starting x itself is not tried.
    const float step = base_pos.x > 0.0f ? -RESPAWN_CHECK_VALUE : RESPAWN_CHECK_VALUE;
    hd::Vector3 point = base_pos;
    for (int i = 0; i < RESPAWN_CHECK_X; ++i) {
        point.x += step;
        hd::RaycastHit h;
        // The ray has no layer mask, so the first thing below decides. If that is a low wall, the
        // point is given up even with ground beneath it.
        if (!hd::Physics::Raycast(point, hd::Vector3::down(), h)) continue;
        // Ground below the respawn height would only send the runner back at once.
        if ((h.layer == L(Layer::Map) || h.layer == L(Layer::Wall)) &&
            h.point.y >= static_cast<float>(S().RespawnHeight)) {
            hit = h.point;
            return true;
        }
    }
    return false;
}

// --- The goal walk ---

float Character::GoalWalkTime(hd::Vector3 from, hd::Vector3 to) {
    const hd::Vector3 d{to.x - from.x, 0.0f, to.z - from.z};
    return std::sqrt(hd::Mathf::Clamp(d.magnitude(), 0.25f, 2.0f));
}

NUK::Routine Character::PlayGoalProduction(hd::Transform* hellicopter_transform, IGoalCamera* main_camera) {
    return GoalWalk(hellicopter_transform, main_camera);
}

// Moves the runner to the helicopter by hand, not by physics, and then hangs it below as a child.
// The target is read once at the start, so a helicopter that moves during the walk is not
// followed. It may also vanish, so it is checked after each yield.
NUK::Routine Character::GoalWalk(hd::Transform* hellicopter_transform, IGoalCamera* main_camera) {
    if (!hellicopter_transform) co_return;
    const hd::Ref<hd::Transform> helicopter = hellicopter_transform;
    const hd::Vector3 from = GetPosition();
    const hd::Vector3 to = helicopter->position();
    const hd::Vector3 flat{to.x - from.x, 0.0f, to.z - from.z};
    // Standing almost at the target leaves no usable direction to look in, so the runner keeps the
    // way it faces.
    const hd::Quaternion look = flat.sqrMagnitude() > kMinTurnDirection * kMinTurnDirection
                                    ? hd::Quaternion::LookRotation(flat, hd::Vector3::up())
                                    : transform()->rotation();
    const float walk_time = GoalWalkTime(from, to);
    if (_skin) _skin->PlayMotion(Motion::Run00, true);
    if (main_camera) main_camera->PlayNoramlGoalLookProduction(walk_time);
    // The climb motion starts half a second before arrival; on the shortest walk of 0.5 seconds
    // that is at once.
    const float climb_at = std::max(0.0f, walk_time - 0.5f);
    bool climbing = false;
    auto place = [this](hd::Vector3 p, hd::Quaternion q) {
        if (_rigidbody) {
            _rigidbody->setPosition(p);
            _rigidbody->setRotation(q);
            // Stopped at each placing, so that speed gathered in between does not carry the body
            // off the path.
            _rigidbody->Stop();
        } else {
            transform()->SetPositionAndRotation(p, q);
        }
    };
    for (float elapsed = 0.0f; elapsed < walk_time; elapsed += hd::Time::deltaTime()) {
        if (!climbing && elapsed >= climb_at) {
            climbing = true;
            if (_skin)
                _skin->PlayMotion(Motion::Climb, CharacterRagdollAnimatorController::kFixedClimbSpeed, true);
        }
        // Turns at 360 degrees a second, so a half turn takes 0.5 seconds and fits into even the
        // shortest walk.
        place(hd::Vector3::Lerp(from, to, elapsed / walk_time),
              hd::Quaternion::RotateTowards(transform()->rotation(), look, 360.0f * hd::Time::deltaTime()));
        co_yield nullptr;
        if (!helicopter) co_return;
    }
    // One long frame can jump over the climb window: with a walk of 1 second, elapsed may go from
    // 0.4 to 1.1 and leave the loop with the climb not started.
    if (!climbing && _skin)
        _skin->PlayMotion(Motion::Climb, CharacterRagdollAnimatorController::kFixedClimbSpeed, true);
    // The loop ends before the fraction reaches 1, so the exact end position is set here.
    place(to, look);
    co_yield nullptr;
    if (!helicopter) co_return;
    // Made kinematic before it is attached, so that physics does not pull the runner away from the
    // helicopter carrying it.
    if (_rigidbody) _rigidbody->setIsKinematic(true);
    // Has to be read before SetParent below replaces it.
    _back_to_parent = transform()->parent();
    _rides_helicopter = true;
    transform()->SetParent(helicopter.get(), true);
    if (main_camera) main_camera->PlayNormalGoalProduction();
}
