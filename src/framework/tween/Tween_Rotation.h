#pragma once
#include "framework/tween/TweenValue.h"

namespace NUK {

/// Turns the node: local Euler angles in degrees, each angle blended on its own.
class Tween_Rotation : public TweenValue<Tween_Rotation, hd::Vector3> {
public:
    Tween_Rotation() : TweenValue(VECTOR3_ZERO, VECTOR3_ZERO) {}
    void Apply(hd::Vector3 euler) { transform()->setLocalEulerAngles(euler); }

protected:
    void FindTargets(bool take_values) override {
        if (take_values) TakeValues(transform()->localEulerAngles());
    }
};

}  // namespace NUK
