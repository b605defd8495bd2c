/*
 * Moves a node towards a target by a share of the remaining distance per Update, with the
 * component enabled only between StartEasing and StopEasing.
 */
#include "framework/tween/SimpleEasing.h"

#include "platform/core/CloneMap.h"

namespace NUK {

void SimpleEasing::StartEasing(hd::Transform* move_transform, hd::Vector3 target_position) {
    _move_transform = move_transform;
    _target_position = target_position;
    _is_easing = true;
    setEnabled(true);
}

void SimpleEasing::StopEasing() {
    _is_easing = false;
    _target_position = hd::Vector3::zero();
    _move_transform.reset();
    setEnabled(false);
}

void SimpleEasing::Update() {
    if (!_is_easing) return;
    hd::Transform* t = _move_transform.get();
    if (!t) {
        StopEasing();
        return;
    }
    const hd::Vector3 d = _target_position - t->localPosition();
    // With a coefficient of 0.15, a distance of 10 shrinks by 1.5, then by 1.275.
    t->setLocalPosition(t->localPosition() + d * _easing_coefficient);
    // Tests the squared distance from before this step, so easing ends below about 0.32 units.
    if (d.sqrMagnitude() < 0.1f) StopEasing();
}

void SimpleEasing::OnCloned(const hd::CloneMap& map) { map.Remap(_move_transform); }

}  // namespace NUK
