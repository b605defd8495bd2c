/*
 * Builds a zombie's object and carries the crowd step's results over to its body, clip and record.
 * Create adds the components and runs Setup, which leaves the zombie kinematic and disabled until
 * StartIngame. During play GetState refreshes the record from the transform, and SetParameter
 * applies the result computed from it. Tumble, LiftStart and LiftEnd change the state from outside
 * the step. The record sits in the ZombieManager while the zombie is bound to one and in the
 * zombie otherwise, so code here reaches it through status().
 */
#include "crowd/zombie/Zombie.h"

#include "crowd/zombie/ZombieManager.h"
#include "crowd/zombie/ZombieModel.h"
#include "data/haptics/Haptics.h"
#include "level/settings/GameSounds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using Z = GameConstant::eZombie;
using Action = GameConstant::eZombieAction;

// Where the carried zombie's body goes each step: this share of the way to the carrying point.
constexpr float kCarryFollow = 0.4f;

bool InAir(std::uint8_t state) {
    return state == Z::FALL || state == Z::LIFTED_FALL;
}

// Clips that play from their first frame; the others start anywhere in their cycle, so a crowd
// entering a state together does not move in step.
bool StartsFromTheBeginning(std::uint8_t state) {
    return state == Z::ATTACK || state == Z::DAMAGE || state == Z::TUMBLE || state == Z::LIFTED_WAKEUP;
}

}  // namespace

std::shared_ptr<const ZombieMotions> ZombieMotions::Create(std::shared_ptr<const AnimationVertexInfo> info) {
    static constexpr const char* kClip[kStates] = {
        "Idle",         // DISABLE
        "Idle",         // IDLE
        "Walk",         // FOLLOW (the zombie's chase clip replaces it)
        "Attack",       // ATTACK
        "AttackCling",  // ATTACK_CLING
        "Damage",       // DAMAGE
        "Fall",         // FALL
        "Run_1",        // RUN
        "Down",         // TUMBLE
        "DownKeep",     // LIFTED
        "DownKeep",     // LIFTED_FALL
        "Dam_StandUp",  // LIFTED_WAKEUP
        "Run_2",        // RUN_2
    };
    auto table = std::make_shared<ZombieMotions>();
    table->info = std::move(info);
    // The entries point into the clip list of `info`, which the table shares so that they stay
    // valid. A clip that is not found leaves a null entry, which PlayMotion skips.
    if (table->info)
        for (int s = 0; s < kStates; ++s) table->by_state[s] = table->info->FindMotion(kClip[s]);
    return table;
}

Zombie* Zombie::Create(hd::Transform* parent, const ZombiePlacement& p,
                       std::shared_ptr<const ZombieMotions> motions, const ZombieModel* model, int look) {
    hd::GameObject* go = hd::GameObject::Create("Zombie", parent);
    go->setLayer(static_cast<int>(GameConstant::eLayer::SubCharacter));
    go->transform()->SetPositionAndRotation(p.position, p.rotation);
    auto* capsule = go->AddComponent<hd::CapsuleCollider>();
    capsule->setCenter({0.0f, kHeight * 0.5f, 0.0f});
    capsule->setRadius(kRadius);
    capsule->setHeight(kHeight);
    auto* body = go->AddComponent<hd::Rigidbody>();
    body->setMass(kMass);
    body->setDrag(kDrag);
    body->setFriction(kFriction);
    // The crowd step turns it; contacts never do.
    body->setConstraints(hd::RigidbodyConstraints::FreezeRotation);
    // Before Setup, which looks up the MeshRenderer on this object.
    if (model) model->Attach(*go);
    go->AddComponent<AnimationTexturePlayer>();
    auto* zombie = go->AddComponent<Zombie>();
    zombie->_is_runner = p.is_runner;
    zombie->_action_type = p.action_type;
    zombie->_speed = p.speed;
    zombie->_range = p.range;
    zombie->_attack_range = p.attack_range;
    zombie->_cling_power = p.cling_power;
    zombie->_deceleration_value = p.deceleration_value;
    zombie->targetPositions = p.target_positions;
    zombie->_motions = std::move(motions);
    // -1 tells BindParts to set no look, as there is no model to colour.
    zombie->_look = model ? look : -1;
    // Last, because it reads the action type, waypoints, motions and look assigned above.
    zombie->Setup();
    return zombie;
}

void Zombie::BindParts() {
    _rigidbody = GetComponent<hd::Rigidbody>();
    _collider = GetComponent<hd::CapsuleCollider>();
    _anim_player = GetComponent<AnimationTexturePlayer>();
    if (AnimationTexturePlayer* player = _anim_player.get(); player && _motions) {
        // Setup empties the player's values, so the look has to be set again each time the parts
        // are bound.
        player->Setup(_motions->info);
        if (_look >= 0) player->SetLook(_look);
    }
}

void Zombie::Setup() {
    BindParts();
    _carryied_transform = nullptr;
    ZombieStatus& s = status();
    s = {};
    s.state = Z::DISABLE;
    s.rotation = transform()->rotation();
    s.defaultPosition = transform()->position();
    s.actionType = static_cast<std::uint8_t>(_action_type);
    // Walking around needs waypoints: without them the flag is dropped from the record, otherwise
    // the first one replaces the spawn position as the default position.
    if (s.actionType & Action::WalkAround) {
        if (targetPositions.empty())
            s.actionType = static_cast<std::uint8_t>(s.actionType & ~Action::WalkAround);
        else
            s.defaultPosition = targetPositions.front();
    }
    if (_collider) _collider->setEnabled(true);
    if (hd::Rigidbody* body = _rigidbody.get()) {
        body->Stop();
        // Kinematic until StartIngame, so physics does not push the zombie before play.
        body->setIsKinematic(true);
    }
    FitDrag(s.state);
    PlayMotion(Z::IDLE, true, false);
}

void Zombie::StartIngame() {
    if (hd::Rigidbody* body = _rigidbody.get()) {
        body->Stop();
        body->setIsKinematic(false);
    }
    // Needs no PlayMotion, since Setup already started the idle clip.
    status().state = Z::IDLE;
}

void Zombie::SetupForGoalProduction(hd::Vector3 local_position) {
    BindParts();
    hd::Transform* t = transform();
    // Placed before the record is filled, because defaultPosition below is read back in world
    // space.
    t->setLocalPosition(local_position);
    const hd::Transform* node = t->parent();
    t->setRotation(node ? node->rotation() : hd::Quaternion::identity());
    _carryied_transform = nullptr;
    ZombieStatus& s = status();
    s = {};
    s.state = Z::IDLE;
    s.rotation = t->rotation();
    s.defaultPosition = t->position();
    s.actionType = Action::GoalProduction;
    // Shows the chase clip while the record says IDLE. PlayMotion does not write the state, so a
    // later IDLE result counts as no change and leaves this clip running.
    PlayMotion(Z::FOLLOW, true, false);
    if (_collider) _collider->setEnabled(true);
    if (hd::Rigidbody* body = _rigidbody.get()) {
        body->setIsKinematic(false);
        body->Stop();
    }
    FitDrag(s.state);
    // SetParameter may have switched the object off when the zombie was disabled.
    gameObject()->SetActive(true);
}

// Physics moves the body between steps, so the record's pose is stale until this runs. The
// reference returned is to the live record, not a copy.
const ZombieStatus& Zombie::GetState() {
    ZombieStatus& s = status();
    s.position = transform()->position();
    s.rotation = transform()->rotation();
    s.speed = _speed;
    s.range = _range;
    s.attackRange = _attack_range;
    s.clingPower = _cling_power;
    return s;
}

Zombie::~Zombie() {
    if (_crowd) _crowd->Forget(_slot);
}

ZombieStatus& Zombie::status() {
    return _crowd ? _crowd->Record(_slot) : _state;
}

const ZombieStatus& Zombie::state() const {
    return _crowd ? _crowd->Record(_slot) : _state;
}

void Zombie::BindToCrowd(ZombieManager* crowd, int slot) {
    // A copy, taken before the binding changes: afterwards status() names a different record.
    // Unbinding with null brings the values back into the zombie's own record, so the old crowd's
    // record must still exist at this call.
    const ZombieStatus current = status();
    _crowd = crowd;
    _slot = crowd ? slot : -1;
    status() = current;
}

// Position and rotation are left alone, as the body has the final say on them and GetState reads
// them back.
void Zombie::TakeOver(ZombieStatus& s, const ZombieStatus& result, std::span<const hd::Vector3> waypoints) {
    s.state = result.state;
    s.target_character_index = result.target_character_index;
    s.target_zombie_index = result.target_zombie_index;
    s.time = result.time;
    s.velocity = result.velocity;
    s.defaultPosition = result.defaultPosition;
    s.actionType = result.actionType;
    if (s.actionType & Action::WalkAround) {
        s.walkAroundIndex = result.walkAroundIndex;
        const int n = static_cast<int>(waypoints.size());
        // A single waypoint leaves nowhere to walk to, so the flag goes and the result's default
        // position stays. Otherwise the index wraps: 7 with three waypoints picks waypoint 1.
        if (n <= 1)
            s.actionType = static_cast<std::uint8_t>(s.actionType & ~Action::WalkAround);
        else
            s.defaultPosition = waypoints[static_cast<size_t>(s.walkAroundIndex % n)];
    }
}

void Zombie::SetParameter(const ZombieStatus& result, bool is_playing_ingame) {
    std::uint8_t state = result.state;
    const std::uint8_t before = status().state;
    if (state == Z::DISABLE && before != Z::DISABLE) gameObject()->SetActive(false);
    // A lifted zombie whose carrier is gone falls; it is settled first, so it shows the fall clip.
    hd::Transform* carrier = _carryied_transform.get();
    if (state == Z::LIFTED && !carrier) state = Z::FALL;
    // Must precede TakeOver: PlayMotion compares the new state with the one still in the record.
    // Grab feedback is enabled just for slot 0, the player.
    PlayMotion(state, false, is_playing_ingame && result.target_character_index == 0);
    hd::Rigidbody* body = _rigidbody.get();
    if (body) {
        if (state == Z::LIFTED) {
            const hd::Vector3 at = transform()->position();
            // From 1 m away, a carrying point at rest is 0.6 m off after one step and 0.36 m after
            // two. The carrier is not null here, since the check above turned that case into FALL.
            body->MovePosition(at + (carrier->position() - at) * kCarryFollow);
        } else if (state == Z::ATTACK_CLING) {
            body->MovePosition(result.position);
        } else if (result.velocity != hd::Vector3::zero()) {
            body->AddForce(result.velocity, hd::ForceMode::VelocityChange);
        }
        body->MoveRotation(result.rotation);
        if (state != before) FitDrag(state);
    }
    ZombieStatus taken = result;
    // Stores the settled state; with the raw one the record would say LIFTED while the fall clip
    // plays.
    taken.state = state;
    TakeOver(status(), taken, targetPositions);
}

bool Zombie::IsThrowable() const {
    // Reads the placed action type rather than the record's, which Setup and the goal show may
    // change.
    return (_action_type & Action::NotThrown) == 0;
}

void Zombie::Tumble() {
    // Forced, so a zombie hit again while tumbling starts the clip over.
    PlayMotion(Z::TUMBLE, true, false);
    status().state = Z::TUMBLE;
    status().time = 0.0f;
    FitDrag(Z::TUMBLE);
}

void Zombie::LiftStart(hd::Transform* point) {
    // Before the state is written, or PlayMotion would see no change and return.
    PlayMotion(Z::LIFTED, false, false);
    status().state = Z::LIFTED;
    _carryied_transform = point;
    // While carried, the body is moved by SetParameter alone and collides with nothing; LiftEnd
    // undoes both settings.
    if (hd::Rigidbody* body = _rigidbody.get()) body->setIsKinematic(true);
    if (hd::CapsuleCollider* c = _collider.get()) c->setEnabled(false);
    FitDrag(Z::LIFTED);
}

void Zombie::LiftEnd(hd::Vector3 velocity) {
    PlayMotion(Z::LIFTED_FALL, false, false);
    status().state = Z::LIFTED_FALL;
    _carryied_transform = nullptr;
    if (hd::Rigidbody* body = _rigidbody.get()) {
        body->setIsKinematic(false);
        body->setVelocity(velocity);
    }
    if (hd::CapsuleCollider* c = _collider.get()) c->setEnabled(true);
    FitDrag(Z::LIFTED_FALL);
}

void Zombie::PlayMotion(std::uint8_t motion, bool force_reset, bool vibrate_enable) {
    if (motion == status().state && !force_reset) return;
    if (AnimationTexturePlayer* player = _anim_player.get(); player && _motions) {
        std::uint8_t clip = motion;
        // Chasers look different by kind: _is_runner 1 uses the RUN clip, 2 uses RUN_2, and other
        // values walk.
        if (motion == Z::FOLLOW) clip = _is_runner == 1 ? Z::RUN : _is_runner == 2 ? Z::RUN_2 : Z::FOLLOW;
        if (const AnimationVertexInfo::Motion* m = _motions->Of(clip)) {
            player->SetMotion(*m, !StartsFromTheBeginning(motion));
            player->SendProperty();
        }
    }
    if (motion == Z::ATTACK_CLING && vibrate_enable) {
        Haptics::Light();
        // Several often grab in one step: they restart one growl instead of taking every channel.
        GameSounds::PlayRestart(GameSounds::kGrab);
    }
}

void Zombie::FitDrag(std::uint8_t state) {
    hd::Rigidbody* body = _rigidbody.get();
    const float drag = InAir(state) ? kAirDrag : kDrag;
    // Written only on a change, for instance when a falling zombie lands.
    if (body && body->drag() != drag) body->setDrag(drag);
}
