#pragma once
#include "framework/tween/TweenValue.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

namespace NUK {

/// Moves the physics body on the object to the value with a physics move, so it pushes what it
/// meets on the way.
class Tween_PhysicalPosition : public TweenValue<Tween_PhysicalPosition, hd::Vector3> {
public:
    Tween_PhysicalPosition() : TweenValue(VECTOR3_ZERO, VECTOR3_ZERO) {}
    hd::Rigidbody* body() const { return _body.get(); }
    void Apply(hd::Vector3 p) {
        if (!_body) FindTargets(false);
        if (hd::Rigidbody* b = _body.get()) b->MovePosition(p);
    }
    void OnCloned(const hd::CloneMap& map) override { map.Remap(_body); }

protected:
    void FindTargets(bool take_values) override {
        if (!_body) _body = GetComponent<hd::Rigidbody>();
        if (take_values && _body) TakeValues(transform()->position());  // the body sits at its node
    }

private:
    hd::Ref<hd::Rigidbody> _body;
};

}  // namespace NUK
