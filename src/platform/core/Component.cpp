/*
 * Links a component to its object and the world's list, and turns changes of the enabled flag into
 * OnEnable and OnDisable calls.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace hd {

// Owner, world slot and lifecycle flags start fresh, so a copy is attached and awoken on its own.
Component::Component(const Component& other) : Object(other), _enabled(other._enabled) {}

Component::~Component() {
    if (_world_index >= 0) World::current().Unregister(this);
    // A stale Ref to a component then names the object it was on.
    if (_game_object && name().empty()) Object::setName(_game_object->name());
}

Transform* Component::transform() const { return _game_object ? _game_object->transform() : nullptr; }

bool Component::isActiveAndEnabled() const {
    return _enabled && _game_object && _game_object->activeInHierarchy();
}

bool Component::isDestroying() const {
    return _destroy_requested || (_game_object && _game_object->isDestroying());
}

void Component::setEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    if (!_game_object || !_game_object->activeInHierarchy() || !_awoken || _destroyed) return;
    // The flag changes before the callback, so a nested setEnabled(false) inside OnEnable still
    // delivers its OnDisable.
    if (value && !_enable_notified) {
        _enable_notified = true;
        OnEnable();
    } else if (!value && _enable_notified) {
        _enable_notified = false;
        OnDisable();
    }
}

}  // namespace hd
