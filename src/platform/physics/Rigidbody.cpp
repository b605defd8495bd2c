/*
 * Keeps a body's settings in its own fields and mirrors them into a Bullet body while it has a
 * proxy. Setters for settings store the value first, then have the current world refresh that body
 * from it. Velocities live in one of two places: the Bullet body while there is a proxy, the
 * fields otherwise. Enabling and disabling ask the current world to add or remove the body, and
 * destruction removes it too.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BulletWorld.h"

namespace hd {

// Copies settings only: _proxy stays null, so the copy never shares the source's Bullet body, and
// the velocities are not carried over.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentT<Rigidbody>(other),
      _mass(other._mass),
      _drag(other._drag),
      _angular_drag(other._angular_drag),
      _friction(other._friction),
      _is_kinematic(other._is_kinematic),
      _use_gravity(other._use_gravity),
      _constraints(other._constraints) {}

Rigidbody::~Rigidbody() {
    if (BulletWorld* w = BulletWorld::current()) w->RemoveBody(this, false);
}

void Rigidbody::OnEnable() {
    if (BulletWorld* w = BulletWorld::current()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (BulletWorld* w = BulletWorld::current()) w->RemoveBody(this, true);
}

namespace {
// Does nothing without a world or a proxy, so setters also work on a body that is in no world; the
// value then just stays in its field.
void Refresh(BodyProxy* bp) {
    if (BulletWorld* w = BulletWorld::current(); w && bp) w->RefreshBody(*bp);
}
}  // namespace

void Rigidbody::setMass(float value) {
    // Zero, negative and NaN masses all become 1e-6, so AddForce never divides by zero.
    _mass = value > 0.0f ? value : 1e-6f;
    Refresh(_proxy);
}

void Rigidbody::setIsKinematic(bool value) {
    if (_is_kinematic == value) return;
    if (_proxy && value) {
        // A kinematic body starts at rest where it stands.
        _proxy->body->setLinearVelocity(btVector3(0, 0, 0));
        _proxy->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    _is_kinematic = value;
    Refresh(_proxy);
}

void Rigidbody::setUseGravity(bool value) {
    _use_gravity = value;
    Refresh(_proxy);
}

void Rigidbody::setDrag(float value) {
    _drag = value < 0.0f ? 0.0f : value;
    Refresh(_proxy);
}

void Rigidbody::setFriction(float value) {
    _friction = value < 0.0f ? 0.0f : value;
    Refresh(_proxy);
}

void Rigidbody::setAngularDrag(float value) {
    _angular_drag = value < 0.0f ? 0.0f : value;
    Refresh(_proxy);
}

void Rigidbody::setConstraints(RigidbodyConstraints value) {
    _constraints = value;
    if (_proxy) {
        // Frozen axes stop at once rather than keeping the speed they had.
        Refresh(_proxy);
        // Must follow the refresh, as it reads the body's current factors: a factor of (1, 0, 1)
        // turns a velocity of (3, 5, 2) into (3, 0, 2).
        _proxy->body->setLinearVelocity(_proxy->body->getLinearVelocity() * _proxy->body->getLinearFactor());
        _proxy->body->setAngularVelocity(_proxy->body->getAngularVelocity() * _proxy->body->getAngularFactor());
    }
}

Vector3 Rigidbody::velocity() const { return _proxy ? FromBt(_proxy->body->getLinearVelocity()) : _velocity; }

void Rigidbody::setVelocity(Vector3 value) {
    if (!_proxy) {
        _velocity = value;
        return;
    }
    // A kinematic body drops the value; it is not kept in _velocity for later either.
    if (_proxy->kinematic) return;
    _proxy->body->setLinearVelocity(ToBt(value) * _proxy->body->getLinearFactor());
    _proxy->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return _proxy ? FromBt(_proxy->body->getAngularVelocity()) : _angular_velocity;
}

void Rigidbody::setAngularVelocity(Vector3 value) {
    if (!_proxy) {
        _angular_velocity = value;
        return;
    }
    if (_proxy->kinematic) return;
    _proxy->body->setAngularVelocity(ToBt(value) * _proxy->body->getAngularFactor());
    _proxy->body->activate(true);
}

Vector3 Rigidbody::position() const { return _proxy ? _proxy->pose_position : transform()->position(); }

Quaternion Rigidbody::rotation() const { return _proxy ? _proxy->pose_rotation : transform()->rotation(); }

void Rigidbody::setPosition(Vector3 value) {
    transform()->setPosition(value);
    if (BulletWorld* w = BulletWorld::current(); w && _proxy) {
        // The rotation passed is the proxy's present one, so only the position changes.
        w->TeleportBody(*_proxy, value, _proxy->pose_rotation);
        w->SetPlacement(*_proxy, value, _proxy->pose_rotation);
    }
}

void Rigidbody::setRotation(Quaternion value) {
    transform()->setRotation(value);
    if (BulletWorld* w = BulletWorld::current(); w && _proxy) {
        w->TeleportBody(*_proxy, _proxy->pose_position, value);
        w->SetPlacement(*_proxy, _proxy->pose_position, value);
    }
}

void Rigidbody::MovePosition(Vector3 value) {
    if (!_proxy) {
        transform()->setPosition(value);
        return;
    }
    // Nothing moves yet: the flag and target wait for the world, and a second call before then
    // replaces the first target.
    _proxy->move_position = true;
    _proxy->target_position = value;
    _proxy->body->activate(true);
}

void Rigidbody::MoveRotation(Quaternion value) {
    if (!_proxy) {
        transform()->setRotation(value);
        return;
    }
    _proxy->move_rotation = true;
    _proxy->target_rotation = value;
    _proxy->body->activate(true);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!_proxy) {
        // Without a proxy only the two immediate modes count: an impulse of 10 on mass 2 adds 5 to
        // the stored velocity, while Force and Acceleration are dropped.
        if (mode == ForceMode::VelocityChange) _velocity += force;
        else if (mode == ForceMode::Impulse) _velocity += force / _mass;
        return;
    }
    if (_proxy->kinematic) return;
    btRigidBody& body = *_proxy->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(f); break;
        // Bullet divides an applied force by the mass when it steps, so multiplying here cancels
        // that: 3 on mass 2 is applied as 6 and accelerates by 3.
        case ForceMode::Acceleration: body.applyCentralForce(f * _mass); break;
        case ForceMode::Impulse: body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor() / _mass); break;
        case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor()); break;
    }
    body.activate(true);
}

void Rigidbody::Stop() {
    _velocity = _angular_velocity = Vector3::zero();
    if (!_proxy) return;
    _proxy->body->setLinearVelocity(btVector3(0, 0, 0));
    _proxy->body->setAngularVelocity(btVector3(0, 0, 0));
    // Forces already gathered for the coming step must go too, or they would set the body moving
    // again.
    _proxy->body->clearForces();
}

// False also for a kinematic body or one without a proxy, so false does not mean it is moving.
bool Rigidbody::IsSleeping() const { return _proxy && !_proxy->kinematic && !_proxy->body->isActive(); }

void Rigidbody::WakeUp() {
    if (_proxy) _proxy->body->activate(true);
}

}  // namespace hd
