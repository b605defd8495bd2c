#pragma once
#include "platform/physics/Joint.h"

namespace hd {

/// A ball joint with limits, as a ragdoll's shoulders, hips and neck use: the body turns about
/// `axis` (twist) by at most ±twistLimit degrees and swings away from it within a cone of
/// swing1Limit degrees about `swingAxis` and swing2Limit degrees about the axis across both.
class CharacterJoint final : public ComponentT<CharacterJoint, Joint> {
public:
    Vector3 swingAxis() const { return _swing_axis; }
    void setSwingAxis(Vector3 value) {
        _swing_axis = value;
        Changed();
    }
    float twistLimit() const { return _twist; }
    float swing1Limit() const { return _swing1; }
    float swing2Limit() const { return _swing2; }
    /// Degrees, each clamped to 0..180.
    void SetLimits(float twist, float swing1, float swing2);

    JointDef definition() const override;

private:
    Vector3 _swing_axis = Vector3::up();
    float _twist = 20.0f;
    float _swing1 = 30.0f;
    float _swing2 = 30.0f;
};

}  // namespace hd
