/*
 * Keeps a collider component in step with the current physics world: enabling adds it, disabling
 * removes it with exit messages, and a changed field asks for a refresh, which is skipped while
 * there is no world or proxy.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/BulletWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hd {

// _proxy stays null, so a copy does not share the original's place in the world.
Collider::Collider(const Collider& other) : Component(other), _is_trigger(other._is_trigger), _center(other._center) {}

Collider::~Collider() {
    if (BulletWorld* w = BulletWorld::current()) w->RemoveCollider(this, false);
}

void Collider::setIsTrigger(bool value) {
    if (_is_trigger == value) return;
    _is_trigger = value;
    ShapeChanged();
}

void Collider::setCenter(Vector3 value) {
    _center = value;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return _proxy && _proxy->body ? _proxy->body->rb : nullptr; }

void Collider::OnEnable() {
    if (BulletWorld* w = BulletWorld::current()) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (BulletWorld* w = BulletWorld::current()) w->RemoveCollider(this, true);
}

void Collider::ShapeChanged() {
    if (BulletWorld* w = BulletWorld::current(); w && _proxy) w->RefreshCollider(this);
}

}  // namespace hd
