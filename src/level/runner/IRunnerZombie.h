#pragma once
#include "platform/math/Vector3.h"

namespace hd {
class Transform;
}

/// A zombie as a runner touches it: found on the collider's object of a body on layer
/// SubCharacter. The zombie crowd's Zombie fills it.
class IRunnerZombie {
public:
    virtual ~IRunnerZombie() = default;
    /// Whether a runner may push and lift it now.
    virtual bool IsThrowable() const = 0;
    /// Knocks it down.
    virtual void Tumble() = 0;
    /// It is held overhead at `point` until LiftEnd.
    virtual void LiftStart(hd::Transform* point) = 0;
    /// It is let go with that velocity (zero: dropped).
    virtual void LiftEnd(hd::Vector3 velocity) = 0;
};
