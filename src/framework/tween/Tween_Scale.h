/*
 * Blends the node's local scale; both ends start at one, so a tween left unset keeps normal size
 * instead of shrinking to nothing.
 */
#pragma once
#include "framework/tween/TweenValue.h"

namespace NUK {

/// Scales the node (its local scale).
class Tween_Scale : public TweenValue<Tween_Scale, hd::Vector3> {
public:
    Tween_Scale() : TweenValue(VECTOR3_ONE, VECTOR3_ONE) {}
    void Apply(hd::Vector3 s) { transform()->setLocalScale(s); }

protected:
    void FindTargets(bool take_values) override {
        if (take_values) TakeValues(transform()->localScale());
    }
};

}  // namespace NUK
