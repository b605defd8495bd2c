// Contacts and their normals, climbing, sliding under low walls, jumping, landing, the goal and
// far-side triggers and the action ray casts.
#include <cmath>

#include "framework/routine/Co.h"
#include "level/runner/Character.h"
#include "level/runner/IRunnerZombie.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {

using State = eCharacterState;
using Layer = GameConstant::eLayer;
constexpr int L(Layer layer) {
    return static_cast<int>(layer);
}
const GameSettings& S() {
    return GameConstant::settings();
}

// Relies on the runner layers being numbered in a row from Player1 to Player4, both ends included.
bool IsRunnerLayer(int layer) {
    return layer >= L(Layer::Player1) && layer <= L(Layer::Player4);
}

}  // namespace

// Takes the first contact whose near-side collider sits on this very object and passes over
// contacts made by colliders on child objects. When it finds none, both TryGet methods below write
// a zero vector and return false.
const hd::ContactPoint* Character::OwnContact(const hd::Collision& collision) const {
    for (const hd::ContactPoint& cp : collision.contacts)
        if (cp.thisCollider && cp.thisCollider->gameObject() == gameObject()) return &cp;
    return nullptr;
}

bool Character::TryGetContactPointNomal(const hd::Collision& collision, hd::Vector3& normal) const {
    const hd::ContactPoint* cp = OwnContact(collision);
    normal = cp ? cp->normal : hd::Vector3::zero();
    return cp != nullptr;
}

bool Character::TryGetContactPoint(const hd::Collision& collision, hd::Vector3& point) const {
    const hd::ContactPoint* cp = OwnContact(collision);
    point = cp ? cp->point : hd::Vector3::zero();
    return cp != nullptr;
}

// The y test has no fabs, so a normal leaning downwards still counts as a side as long as x or z
// is large enough. With a check value of 0.5, (-1, 0, 0) and (0.8, -0.6, 0) are sides and (0, 1,
// 0) is not.
bool Character::IsSideContactPoint(hd::Vector3 normal) const {
    const float v = verticalCheckValue();
    return normal.y < v && (std::fabs(normal.x) > v || std::fabs(normal.z) > v);
}

// One small horizontal part is enough: with a check value of 0.5, a 45 degree slope (0.7, 0.7, 0)
// is a top surface because z is 0. The strict y tests keep a normal from being both side and top;
// y exactly at the value is neither.
bool Character::IsTopSurfaceContactPoint(hd::Vector3 normal) const {
    const float v = verticalCheckValue();
    return normal.y > v && (std::fabs(normal.x) < v || std::fabs(normal.z) < v);
}

// A contact normal points from the wall towards the runner, so it is negated before the
// comparison. For unit vectors, running straight at the wall gives 1 and coming in at 60 degrees
// gives 0.5.
bool Character::IsFacing(hd::Vector3 normal) const {
    return hd::Vector3::Dot(Forward(), -normal) > S().ClimbAndThroughCheckValue;
}

// Dropping the normal's y keeps the runner upright against a leaning wall. Both callers test for a
// side normal first, so x or z is there to give a direction.
void Character::TurnToFace(hd::Vector3 normal) {
    const hd::Quaternion q = hd::Quaternion::LookRotation({-normal.x, 0.0f, -normal.z}, hd::Vector3::up());
    if (_rigidbody)
        _rigidbody->setRotation(q);
    else
        transform()->setRotation(q);
}

// Shared landing step for the map and the tops of low walls. The footing is noted in any state,
// because OnCollisionExit compares against it to tell a step off an edge from some other lost
// touch.
void Character::LandingTail(hd::GameObject* object) {
    if (_state == State::JumpOff) setState(State::JumpLand);
    if (_state == State::Throw) setState(State::Respawn);
    _footing_object = object;
}

// --- Contact messages ---

void Character::NoteContacts(const hd::Collision& collision) {
    // The flags are only raised here, so several collisions add up: a wall at the side and floor
    // below leave both set. ReadLastContacts is what lowers them again.
    for (const hd::ContactPoint& cp : collision.contacts) {
        _touched = true;
        if (IsTopSurfaceContactPoint(cp.normal)) _stood = true;
    }
}

void Character::ReadLastContacts() {
    hd::Rigidbody* body = _rigidbody.get();
    // Touching something without standing on it means pressing against a side, where friction
    // could hold the runner up. Standing, or touching nothing, gives the ground friction.
    const float friction = _touched && !_stood ? 0.0f : _ground_friction;
    // Respawn starts its downward probes from above this height, so it must be the last ground
    // stood on and not the current height of a falling runner.
    if (_stood) _footing_height = GetPosition().y;
    // Must follow both reads above; from here the next contact messages are gathered afresh.
    _touched = _stood = false;
    if (body && body->friction() != friction) body->setFriction(friction);
}

// Sorts the touch by the other object's layer. Walls and low walls already on their lists are left
// to OnCollisionStay, which reacts when their normal changes.
void Character::OnCollisionEnter(const hd::Collision& collision) {
    NoteContacts(collision);
    hd::GameObject* other = collision.gameObject;
    if (!other) return;
    const int layer = other->layer();
    if (layer == L(Layer::Map)) {
        hd::Vector3 normal;
        if (TryGetContactPointNomal(collision, normal) && IsTopSurfaceContactPoint(normal))
            LandingTail(other);
    } else if (layer == L(Layer::Wall)) {
        if (Find(_hit_walls, other) != _hit_walls.end()) return;
        OnWallContact(collision, true);
    } else if (layer == L(Layer::ThroughWall)) {
        // CheckActionRayCast may have listed this low wall before the body reached it, and has
        // then called ThroughWall for it already.
        if (Find(_hit_through_walls, other) != _hit_through_walls.end()) return;
        OnThroughWallContact(collision, true);
    } else if (IsRunnerLayer(layer) && layer != _layer_index) {
        // The touched collider may sit below the runner's root, hence the search through the
        // parents. Objects on this runner's own layer never get here.
        Character* runner = other->GetComponentInParent<Character>();
        if (runner && runner != this) OnCharacterContactEnter(collision, runner);
    } else if (layer == L(Layer::SubCharacter)) {
        if (auto* zombie = other->GetComponent<IRunnerZombie>())
            OnZombieContactEnter(collision, zombie, dynamic_cast<hd::Component*>(zombie));
    }
}

void Character::OnWallContact(const hd::Collision& collision, bool is_enter) {
    hd::GameObject* wall = collision.gameObject;
    hd::Vector3 normal;
    if (!TryGetContactPointNomal(collision, normal)) return;
    auto it = Find(_hit_walls, wall);
    // A lasting touch acts again only when the normal changes, as it may on the way round a
    // corner. Without this, ClimbWall would be tried for the same contact on each stay message.
    if (!is_enter && it != _hit_walls.end() && it->second == normal) return;
    if (it != _hit_walls.end())
        it->second = normal;
    else
        _hit_walls.emplace_back(wall, normal);
    // ClimbWall goes through the whole list, so the wall it picks may be another one than the wall
    // just touched.
    if (IsSideContactPoint(normal)) {
        ClimbWall();
        return;
    }
    // Any contact that is not a side ends the jump, but only a top surface ends a throw or becomes
    // the footing.
    if (_state == State::JumpOff) setState(State::JumpLand);
    if (IsTopSurfaceContactPoint(normal)) {
        if (_state == State::Throw) setState(State::Respawn);
        _footing_object = wall;
    }
}

void Character::OnThroughWallContact(const hd::Collision& collision, bool is_enter) {
    hd::GameObject* wall = collision.gameObject;
    hd::Vector3 normal;
    if (!TryGetContactPointNomal(collision, normal)) return;
    auto it = Find(_hit_through_walls, wall);
    if (!is_enter && it != _hit_through_walls.end() && it->second == normal) return;
    if (it != _hit_through_walls.end())
        it->second = normal;
    else
        _hit_through_walls.emplace_back(wall, normal);
    // The normal has been stored by now, so the wall is on the list even when the runner's state
    // allows neither a slide nor a landing.
    if (_state == State::Climbed || isClingZombie()) return;
    if (IsSideContactPoint(normal))
        ThroughWall();
    else if (IsTopSurfaceContactPoint(normal))
        LandingTail(wall);
}

void Character::OnCollisionStay(const hd::Collision& collision) {
    NoteContacts(collision);
    hd::GameObject* other = collision.gameObject;
    if (!other) return;
    const int layer = other->layer();
    if (layer == L(Layer::Wall)) {
        // ClimbWall does not turn State::Climb away itself, so this test keeps the wall being
        // climbed from starting the climb over.
        if (_state != State::Climb) OnWallContact(collision, false);
    } else if (layer == L(Layer::ThroughWall)) {
        if (_state != State::Through) OnThroughWallContact(collision, false);
    } else if ((_carried_character && other->GetComponentInParent<Character>() == _carried_character.get()) ||
               (_carried_zombie && _carried_zombie->gameObject() == other)) {
        // The clash effect repeats while the push goes on.
        if (_compete_effect_time <= S().CompeteEffectSpan) {
            // Time is counted per stay message. With a span of 0.1 and physics steps of 0.02,
            // about six messages add time before the next one plays the effect and starts from
            // zero.
            _compete_effect_time += hd::Time::fixedDeltaTime();
        } else {
            _compete_effect_time = 0.0f;
            hd::Vector3 point;
            if (TryGetContactPoint(collision, point)) RunnerEffect::PlayAt(301, point);
        }
    }
}

void Character::OnCollisionExit(const hd::Collision& collision) {
    hd::GameObject* other = collision.gameObject;
    if (!other) return;
    const int layer = other->layer();
    if (layer == L(Layer::Map) || layer == L(Layer::Wall) || layer == L(Layer::ThroughWall)) {
        if (auto it = Find(_hit_walls, other); it != _hit_walls.end()) _hit_walls.erase(it);
        if (auto it = Find(_hit_through_walls, other); it != _hit_through_walls.end())
            _hit_through_walls.erase(it);
        // The wall is already off the lists here, but a climbing or carried runner is expected to
        // lose touch: it keeps its climb wall and makes no edge jump.
        if (_state == State::Climb || _state == State::Climbed || _state == State::Carried) return;
        _climb_wall = nullptr;
        if (!_footing_object) return;
        // Leaving the footing may mean running off an edge. The ray starts one unit ahead and one
        // up and reaches 1.1 down, so it finds ground to 0.1 below the runner's position. At
        // height 2 it covers 3 down to 1.9: a floor at 1.95 keeps the runner running, one at 1
        // makes it jump.
        if (_footing_object.get() == other && !isClingZombie() && _state != State::LiftUp) {
            const hd::Vector3 f = Forward();
            const hd::Vector3 origin = GetPosition() + f + hd::Vector3{0.0f, 1.0f, 0.0f};
            const int ground = (1 << L(Layer::Map)) | (1 << L(Layer::Wall));
            if (!hd::Physics::Raycast(origin, hd::Vector3::down(), 1.1f, ground)) {
                const float j = jumpSpeed();
                // Forward and upward parts are the same size, so the runner leaves the edge at 45
                // degrees.
                Jump({f.x * j, j, f.z * j}, 0.0f);
            }
        }
        return;
    }
    // Only the runner that started the contest has _carried_character set, so it lowers the flags
    // of both. The routine is ended from outside, so what Compete clears at its end is cleared
    // here.
    if (_carried_character && !_carried_zombie &&
        other->GetComponentInParent<Character>() == _carried_character.get()) {
        _is_compete = false;
        _carried_character->_is_compete = false;
        NUK::Co::End(_compete_routine);
        _compete_routine.reset();
        _carried_character = nullptr;
    } else if (_carried_zombie && !_carried_character && _carried_zombie->gameObject() == other) {
        _is_compete = false;
        NUK::Co::End(_compete_routine);
        _compete_routine.reset();
        _carried_zombie = nullptr;
    }
}

void Character::OnTriggerEnter(hd::Collider* other) {
    if (other && other->gameObject()->layer() == L(Layer::GoalArea) && !_is_goal) IngameGoal();
}

void Character::OnTriggerExit(hd::Collider* other) {
    if (!other || other->gameObject()->layer() != L(Layer::ThroughArea)) return;
    // The far-side area hangs below its low wall.
    hd::GameObject* wall = nullptr;
    // Climbs the parents until the first low wall; wall stays null when there is none, and the
    // erase below is then skipped.
    for (hd::Transform* t = other->transform()->parent(); t && !wall; t = t->parent())
        if (t->gameObject()->layer() == L(Layer::ThroughWall)) wall = t->gameObject();
    // Undoes the SetActivateLowWalls(false) that ThroughWall made when the slide began.
    SetActivateLowWalls(true);
    // A wall left on the list would be refused by CheckActionRayCast the next time the runner
    // comes up to it.
    if (auto it = Find(_hit_through_walls, wall); wall && it != _hit_through_walls.end())
        _hit_through_walls.erase(it);
    // Leaving the area ends a slide, not a knock-down that came during it.
    if (_state == State::Through) setState(State::Wait);
}

// --- Climbing, sliding, jumping ---

void Character::ClimbWall() {
    if (_state == State::Respawn || _state == State::LiftUp || _state == State::Tumble || isClingZombie())
        return;
    // The first wall in list order that is a side and is faced wins. A runner in a corner
    // therefore climbs the one it is turned to, whichever it touched last.
    for (const auto& [wall, normal] : _hit_walls) {
        if (!wall || !IsSideContactPoint(normal) || _state == State::Climbed || !IsFacing(normal)) continue;
        _climb_wall = wall;
        TurnToFace(normal);
        setState(State::Climb);
        // Drops what is left of the one-second jump that CheckActionRayCast may have used to bring
        // the runner to this wall.
        _high_jump_time = 0.0f;
        _footing_object = wall;
        return;
    }
}

void Character::ThroughWall() {
    if (_state == State::Climbed || _state == State::Through || _state == State::LiftUp ||
        _state == State::Tumble || isClingZombie())
        return;
    for (const auto& [wall, normal] : _hit_through_walls) {
        if (!wall || !IsSideContactPoint(normal)) continue;
        // A runner in the air or just landing does not slide; it has to be on the run again first.
        if (_state == State::JumpOff || _state == State::JumpLand) return;
        if (!IsFacing(normal)) continue;
        // Collision goes off before the runner enters the slide, or the wall would block it.
        // OnTriggerExit switches it on again past the wall.
        SetActivateLowWalls(false);
        TurnToFace(normal);
        setState(State::Through);
        return;
    }
}

void Character::SetActivateLowWalls(bool is_activate) {
    // The physics call takes "ignore", hence the negation. It works on a pair of layers, so it
    // covers all low walls at once and everything on this runner's layer.
    hd::Physics::IgnoreLayerCollision(L(Layer::ThroughWall), _layer_index, !is_activate);
}

bool Character::lowWallsCollide() const {
    return !hd::Physics::GetIgnoreLayerCollision(L(Layer::ThroughWall), _layer_index);
}

// Looks ahead so that a slide or a wall jump begins before the body hits. Three parallel rays, at
// the centre and half a unit to each side, must all hit the same layer within 2 units, so narrow
// posts and wall ends start nothing.
void Character::CheckActionRayCast() {
    if (_is_compete || isClingZombie()) return;
    const hd::Vector3 f = Forward();
    const hd::Vector3 right = transform()->right();
    const hd::Vector3 c = GetPosition() + hd::Vector3{0.0f, 0.5f, 0.0f};
    const hd::Vector3 origins[] = {c, c + right * 0.5f, c - right * 0.5f};
    hd::RaycastHit hits[3];
    for (int i = 0; i < 3; ++i)
        if (!hd::Physics::Raycast(origins[i], f, hits[i], 2.0f, ACTION_RAYCAST_MASK,
                                  hd::QueryTriggerInteraction::Ignore))
            return;
    const int layer = hits[0].layer;
    if (hits[1].layer != layer || hits[2].layer != layer) return;
    const hd::RaycastHit& centre = hits[0];
    hd::GameObject* object = centre.collider ? centre.collider->gameObject() : nullptr;
    if (!object) return;
    if (layer == L(Layer::ThroughWall)) {
        if (_state != State::Moving || Find(_hit_through_walls, object) != _hit_through_walls.end() ||
            _state == State::Climbed || isClingZombie())
            return;
        if (IsSideContactPoint(centre.normal) && IsFacing(centre.normal)) {
            // ThroughWall reads only the list, so the wall has to be on it before the call.
            _hit_through_walls.emplace_back(object, centre.normal);
            ThroughWall();
        }
    } else if (layer == L(Layer::Wall)) {
        // Low walls count over the full 2 units of the ray, high walls only within 1.5.
        if (_state == State::Through || centre.distance > 1.5f) return;
        if (IsSideContactPoint(centre.normal) && _state == State::Moving && IsFacing(centre.normal)) {
            // Jump leaves the state at JumpOff, so the Moving test above stops a second jump on
            // the next call.
            Jump({5.0f * f.x, 0.5f, 5.0f * f.z}, 1.0f);
            _advance_action = true;
        }
    }
}

void Character::Jump(hd::Vector3 jump_power, float high_jump_time) {
    _high_jump_time = high_jump_time;
    _high_jump_vec = jump_power;
    // With no footing, the OnCollisionExit that follows take-off returns early instead of adding
    // an edge jump to this one.
    _footing_object = nullptr;
    MoveAddForce(jump_power, _rigidbody ? _rigidbody->velocity() : hd::Vector3::zero(), false);
    setState(State::JumpOff);
}
