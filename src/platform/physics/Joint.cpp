/*
 * Holds a joint's settings and rest placement and passes both to the current BulletWorld. Enabling
 * captures the rest placement before the world gets the joint; disabling or destroying takes the
 * joint out again. The setters and limit changes end in Changed, which refreshes a constraint that
 * already exists. A new anchor or connected body also discards the captured rest, since both go
 * into it.
 */
#include "platform/physics/Joint.h"

#include <algorithm>

#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

namespace hd {

// The proxy isn't copied and starts null, so a clone never shares the original's constraint. The
// rest placement is copied with its flag, so a clone of a captured joint keeps those limits' zero
// point.
Joint::Joint(const Joint& other)
    : Component(other),
      _connected_body(other._connected_body),
      _anchor(other._anchor),
      _axis(other._axis),
      _enable_collision(other._enable_collision),
      _rest_captured(other._rest_captured),
      _connected_anchor(other._connected_anchor),
      _connected_rotation(other._connected_rotation) {}

Joint::~Joint() {
    if (BulletWorld* w = BulletWorld::current()) w->RemoveJoint(this);
}

void Joint::setConnectedBody(Rigidbody* body) {
    _connected_body = body;
    _rest_captured = false;
    // While the joint is disabled the capture waits for OnEnable, which uses the transforms of
    // that moment.
    if (isActiveAndEnabled()) CaptureRest();
    Changed();
}

void Joint::setAnchor(Vector3 value) {
    _anchor = value;
    _rest_captured = false;
    if (isActiveAndEnabled()) CaptureRest();
    Changed();
}

void Joint::setAxis(Vector3 value) {
    _axis = value;
    Changed();
}

void Joint::setEnableCollision(bool value) {
    _enable_collision = value;
    Changed();
}

void Joint::CaptureRest() {
    // Returning here leaves the flag false, so a template's copies still capture their own rest.
    if (_rest_captured || !gameObject() || gameObject()->isTemplate()) return;
    const Transform* own = transform();
    const Vector3 world_anchor = own->TransformPoint(_anchor);
    if (const Rigidbody* other = _connected_body.get()) {
        const Transform* t = other->transform();
        _connected_anchor = t->InverseTransformPoint(world_anchor);
        // Own rotation seen from the other body: at 90 and 120 degrees about one axis, the result
        // is 30.
        _connected_rotation = Quaternion::Inverse(t->rotation()) * own->rotation();
    } else {
        _connected_anchor = world_anchor;
        _connected_rotation = own->rotation();
    }
    _rest_captured = true;
}

void Joint::OnEnable() {
    CaptureRest();
    if (BulletWorld* w = BulletWorld::current()) w->AddJoint(this);
}

void Joint::OnDisable() {
    if (BulletWorld* w = BulletWorld::current()) w->RemoveJoint(this);
}

void Joint::OnCloned(const CloneMap& map) {
    map.Remap(_connected_body);
}

void Joint::Changed() {
    if (BulletWorld* w = BulletWorld::current(); w && _proxy) w->RefreshJoint(this);
}

void CharacterJoint::SetLimits(float twist, float swing1, float swing2) {
    _twist = std::clamp(twist, 0.0f, 180.0f);
    _swing1 = std::clamp(swing1, 0.0f, 180.0f);
    _swing2 = std::clamp(swing2, 0.0f, 180.0f);
    Changed();
}

JointDef CharacterJoint::definition() const {
    JointDef s;
    s.kind = JointDef::eKind::ConeTwist;
    s.secondary_axis = _swing_axis;
    s.twist = _twist;
    s.swing1 = _swing1;
    s.swing2 = _swing2;
    return s;
}

void HingeJoint::SetLimits(float min_angle, float max_angle) {
    // Swapped arguments are put in order before clamping: (30, -200) becomes -180 to 30.
    _min = std::clamp(std::min(min_angle, max_angle), -180.0f, 180.0f);
    _max = std::clamp(std::max(min_angle, max_angle), -180.0f, 180.0f);
    _use_limits = true;
    Changed();
}

float HingeJoint::angle() const {
    BulletWorld* w = BulletWorld::current();
    return w ? w->HingeAngle(this) : 0.0f;
}

JointDef HingeJoint::definition() const {
    JointDef s;
    s.kind = JointDef::eKind::Hinge;
    s.use_limits = _use_limits;
    s.min_angle = _min;
    s.max_angle = _max;
    return s;
}

}  // namespace hd
