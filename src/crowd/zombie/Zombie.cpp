#include "crowd/zombie/Zombie.h"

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
    zombie->_look = model ? look : -1;
    zombie->Setup();
    return zombie;
}

void Zombie::BindParts() {
    _rigidbody = GetComponent<hd::Rigidbody>();
    _collider = GetComponent<hd::CapsuleCollider>();
    _anim_player = GetComponent<AnimationTexturePlayer>();
    if (AnimationTexturePlayer* player = _anim_player.get(); player && _motions) {
        player->Setup(_motions->info);
        if (_look >= 0) player->SetLook(_look);
    }
}

void Zombie::Setup() {
    BindParts();
    _carryied_transform = nullptr;
    _state = {};
    _state.state = Z::DISABLE;
    _state.rotation = transform()->rotation();
    _state.defaultPosition = transform()->position();
    _state.actionType = static_cast<std::uint8_t>(_action_type);
    if (_state.actionType & Action::WalkAround) {
        if (targetPositions.empty())
            _state.actionType = static_cast<std::uint8_t>(_state.actionType & ~Action::WalkAround);
        else
            _state.defaultPosition = targetPositions.front();
    }
    if (_collider) _collider->setEnabled(true);
    if (hd::Rigidbody* body = _rigidbody.get()) {
        body->Stop();
        body->setIsKinematic(true);
    }
    FitDrag(_state.state);
    PlayMotion(Z::IDLE, true, false);
}

void Zombie::StartIngame() {
    if (hd::Rigidbody* body = _rigidbody.get()) {
        body->Stop();
        body->setIsKinematic(false);
    }
    _state.state = Z::IDLE;
}

void Zombie::SetupForGoalProduction(hd::Vector3 local_position) {
    BindParts();
    hd::Transform* t = transform();
    t->setLocalPosition(local_position);
    const hd::Transform* node = t->parent();
    t->setRotation(node ? node->rotation() : hd::Quaternion::identity());
    _carryied_transform = nullptr;
    _state = {};
    _state.state = Z::IDLE;
    _state.rotation = t->rotation();
    _state.defaultPosition = t->position();
    _state.actionType = Action::GoalProduction;
    PlayMotion(Z::FOLLOW, true, false);
    if (_collider) _collider->setEnabled(true);
    if (hd::Rigidbody* body = _rigidbody.get()) {
        body->setIsKinematic(false);
        body->Stop();
    }
    FitDrag(_state.state);
    gameObject()->SetActive(true);
}

void Zombie::ParentPlacement::Of(const hd::Transform& t, hd::Vector3& position, hd::Quaternion& rotation) {
    const hd::Transform* parent = t.parent();
    if (!parent) {
        position = t.localPosition();
        rotation = t.localRotation();
        return;
    }
    if (parent != _parent) {
        _parent = parent;
        _to_world = parent->localToWorldMatrix();
        _rotation = parent->rotation();
    }
    position = _to_world.MultiplyPoint3x4(t.localPosition());
    rotation = _rotation * t.localRotation();
}

const ZombieStatus& Zombie::GetState() {
    ParentPlacement parents;
    return GetState(parents);
}

const ZombieStatus& Zombie::GetState(ParentPlacement& parents) {
    parents.Of(*transform(), _state.position, _state.rotation);
    _state.speed = _speed;
    _state.range = _range;
    _state.attackRange = _attack_range;
    _state.clingPower = _cling_power;
    return _state;
}

void Zombie::SetParameter(const ZombieStatus& result, bool is_playing_ingame) {
    std::uint8_t state = result.state;
    if (state == Z::DISABLE && _state.state != Z::DISABLE) gameObject()->SetActive(false);
    // A lifted zombie whose carrier is gone falls; it is settled first, so it shows the fall clip.
    hd::Transform* carrier = _carryied_transform.get();
    if (state == Z::LIFTED && !carrier) state = Z::FALL;
    PlayMotion(state, false, is_playing_ingame && result.target_character_index == 0);
    hd::Rigidbody* body = _rigidbody.get();
    if (body) {
        if (state == Z::LIFTED) {
            const hd::Vector3 at = transform()->position();
            body->MovePosition(at + (carrier->position() - at) * kCarryFollow);
        } else if (state == Z::ATTACK_CLING) {
            body->MovePosition(result.position);
        } else if (result.velocity != hd::Vector3::zero()) {
            body->AddForce(result.velocity, hd::ForceMode::VelocityChange);
        }
        body->MoveRotation(result.rotation);
        if (state != _state.state) FitDrag(state);
    }
    _state.state = state;
    _state.target_character_index = result.target_character_index;
    _state.target_zombie_index = result.target_zombie_index;
    _state.time = result.time;
    _state.velocity = result.velocity;
    _state.defaultPosition = result.defaultPosition;
    _state.actionType = result.actionType;
    if (_state.actionType & Action::WalkAround) {
        _state.walkAroundIndex = result.walkAroundIndex;
        const int n = static_cast<int>(targetPositions.size());
        if (n <= 1)
            _state.actionType = static_cast<std::uint8_t>(_state.actionType & ~Action::WalkAround);
        else
            _state.defaultPosition = targetPositions[static_cast<size_t>(_state.walkAroundIndex % n)];
    }
}

bool Zombie::IsThrowable() const {
    return (_action_type & Action::NotThrown) == 0;
}

void Zombie::Tumble() {
    PlayMotion(Z::TUMBLE, true, false);
    _state.state = Z::TUMBLE;
    _state.time = 0.0f;
    FitDrag(_state.state);
}

void Zombie::LiftStart(hd::Transform* point) {
    PlayMotion(Z::LIFTED, false, false);
    _state.state = Z::LIFTED;
    _carryied_transform = point;
    if (hd::Rigidbody* body = _rigidbody.get()) body->setIsKinematic(true);
    if (hd::CapsuleCollider* c = _collider.get()) c->setEnabled(false);
    FitDrag(_state.state);
}

void Zombie::LiftEnd(hd::Vector3 velocity) {
    PlayMotion(Z::LIFTED_FALL, false, false);
    _state.state = Z::LIFTED_FALL;
    _carryied_transform = nullptr;
    if (hd::Rigidbody* body = _rigidbody.get()) {
        body->setIsKinematic(false);
        body->setVelocity(velocity);
    }
    if (hd::CapsuleCollider* c = _collider.get()) c->setEnabled(true);
    FitDrag(_state.state);
}

void Zombie::PlayMotion(std::uint8_t motion, bool force_reset, bool vibrate_enable) {
    if (motion == _state.state && !force_reset) return;
    if (AnimationTexturePlayer* player = _anim_player.get(); player && _motions) {
        std::uint8_t clip = motion;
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
    if (body && body->drag() != drag) body->setDrag(drag);
}
