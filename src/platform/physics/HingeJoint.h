#pragma once
#include "platform/physics/Joint.h"

namespace hd {

/// A hinge, as a ragdoll's knees and elbows use: the body turns about `axis` only, between
/// minAngle and maxAngle degrees from its rest placement when useLimits is set.
class HingeJoint final : public ComponentT<HingeJoint, Joint> {
public:
    bool useLimits() const { return _use_limits; }
    float minAngle() const { return _min; }
    float maxAngle() const { return _max; }
    /// Degrees within -180..180; turns on the limits.
    void SetLimits(float min_angle, float max_angle);
    void setUseLimits(bool value) {
        _use_limits = value;
        Changed();
    }
    /// The angle about the axis from the rest placement, in degrees (0 while not in the world).
    float angle() const;

    JointDef definition() const override;

private:
    bool _use_limits = false;
    float _min = -90.0f;
    float _max = 90.0f;
};

}  // namespace hd
