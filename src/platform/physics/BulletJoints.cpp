// The joints' part of BulletWorld: their constraints, built from each joint's rest placement.
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

namespace hd {
namespace {

// Falls back for a vector too short to have a usable direction, so a joint with a zero axis still
// gets a valid basis.
btVector3 UnitOr(const btVector3& v, const btVector3& fallback) {
    const btScalar length = v.length();
    return length > 1e-6f ? v / length : fallback;
}

// Columns x, y, z. A cone-twist joint twists about x and swings about z (swing 1) and y (swing
// 2); a hinge turns about z.
btMatrix3x3 Columns(const btVector3& x, const btVector3& y, const btVector3& z) {
    // btMatrix3x3 takes its values row by row, so the three columns are interleaved here.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

btMatrix3x3 JointBasis(const Joint& j, const JointDef& def) {
    if (def.kind == JointDef::eKind::Hinge) {
        const btVector3 z = UnitOr(ToBt(j.axis()), btVector3(0, 0, 1));
        btVector3 x, y;
        // A hinge has no preferred zero direction, so any perpendicular serves. z.cross(x) then
        // completes a right-handed basis, which a rotation matrix must be.
        btPlaneSpace1(z, x, y);
        return Columns(x, z.cross(x), z);
    }
    const btVector3 x = UnitOr(ToBt(j.axis()), btVector3(1, 0, 0));
    const btVector3 hint = ToBt(def.secondary_axis);
    // Removes the part of the hint that lies along x, leaving a perpendicular z. With x = (1,0,0)
    // and hint (1,1,0), z is (0,1,0) and y is (0,0,-1). A hint that is zero or parallel to x
    // leaves nothing, and any perpendicular is taken.
    btVector3 z = hint - x * x.dot(hint);
    if (z.length() < 1e-6f) {
        btVector3 unused;
        btPlaneSpace1(x, z, unused);
    }
    z.normalize();
    return Columns(x, z.cross(x), z);
}

float Radians(float degrees) {
    return degrees * Mathf::Deg2Rad;
}

}  // namespace

// Only registers the joint; ConnectJoints builds the constraint once the bodies exist. A joint
// that is already registered, has no object or sits on a template is ignored. _joints owns the
// proxy, and the joint keeps a plain pointer to it.
void BulletWorld::AddJoint(Joint* j) {
    if (j->_proxy || !j->gameObject() || j->gameObject()->isTemplate()) return;
    auto owned = std::make_unique<JointProxy>();
    owned->joint = j;
    j->_proxy = owned.get();
    _joints.push_back(std::move(owned));
}

void BulletWorld::RemoveJoint(Joint* j) {
    JointProxy* jp = j->_proxy;
    if (!jp) return;
    // The constraint must leave the Bullet world before erasing the proxy destroys it.
    DropConstraint(*jp);
    j->_proxy = nullptr;
    std::erase_if(_joints, [jp](const auto& o) { return o.get() == jp; });
}

// Throws the constraint away so that the next ConnectJoints rebuilds it from the joint's current
// settings.
void BulletWorld::RefreshJoint(Joint* j) {
    if (j->_proxy) DropConstraint(*j->_proxy);
}

void BulletWorld::DropConstraint(JointProxy& jp) {
    if (!jp.constraint) return;
    // Bullet holds a plain pointer to the constraint, so it is removed there before being freed.
    _world->removeConstraint(jp.constraint.get());
    jp.constraint.reset();
    jp.own = jp.connected = nullptr;
}

// The proxies stay in _joints, so the joints connect again when ConnectJoints finds their bodies
// back.
void BulletWorld::DropJointsOf(const BodyProxy& bp) {
    for (const auto& jp : _joints)
        if (jp->constraint && (jp->own == &bp || jp->connected == &bp)) DropConstraint(*jp);
}

int BulletWorld::constraintCount() const {
    return _world->getNumConstraints();
}

float BulletWorld::HingeAngle(const HingeJoint* j) const {
    const JointProxy* jp = j->_proxy;
    if (!jp || !jp->constraint) return 0.0f;
    // The cast holds only if the joint's definition said Hinge when ConnectJoints built the
    // constraint.
    return static_cast<btHingeConstraint*>(jp->constraint.get())->getHingeAngle() * Mathf::Rad2Deg;
}

// Can run repeatedly: joints without a constraint are tried again, and connected ones only have
// their enabled state brought up to date.
void BulletWorld::ConnectJoints() {
    for (const auto& owned : _joints) {
        JointProxy& jp = *owned;
        Joint& j = *jp.joint;
        if (!jp.constraint) {
            const Rigidbody* own_rb = j.GetComponent<Rigidbody>();
            const Rigidbody* other_rb = j._connected_body.get();
            BodyProxy* own = own_rb ? own_rb->_proxy : nullptr;
            BodyProxy* other = other_rb ? other_rb->_proxy : nullptr;
            // Waits for its bodies: a ragdoll's bodies and joints join in any order.
            if (!own || (other_rb && !other) || own == other) {
                // The joint is retried on each call, so the flag limits this message to one per
                // joint. No connected Rigidbody is not an error: the joint is then tied to the
                // world.
                if (!own_rb && !jp.warned) {
                    Log::Warning("physics", "joint on '{}' has no Rigidbody on its object; it ties nothing",
                                 j.gameObject()->name());
                    jp.warned = true;
                }
                continue;
            }
            const JointDef def = j.definition();
            const btMatrix3x3 basis = JointBasis(j, def);
            // Bullet transforms carry no scale, so the object's scale is multiplied into the
            // anchor.
            const Vector3 own_scale = j.transform()->lossyScale();
            // Bullet wants the frame relative to the body, so the offset is undone: with an
            // unrotated offset of (0,1,0), an anchor at (0,3,0) becomes (0,2,0).
            const btTransform own_frame =
                own->offset.inverse() * btTransform(basis, ToBt(Vector3::Scale(j._anchor, own_scale)));
            // Without a connected body, Bullet's shared fixed body stands in, and the anchor is
            // used unscaled as a world position.
            btRigidBody* other_body = &btTypedConstraint::getFixedBody();
            btTransform other_frame(btMatrix3x3(ToBt(j._connected_rotation)) * basis,
                                    ToBt(j._connected_anchor));
            if (other) {
                other_body = other->body.get();
                other_frame.setOrigin(
                    ToBt(Vector3::Scale(j._connected_anchor, other_rb->transform()->lossyScale())));
                other_frame = other->offset.inverse() * other_frame;
            }
            if (def.kind == JointDef::eKind::Hinge) {
                auto hinge =
                    std::make_unique<btHingeConstraint>(*own->body, *other_body, own_frame, other_frame);
                // Bullet takes limits in radians, so 90 degrees is passed as about 1.571.
                if (def.use_limits) hinge->setLimit(Radians(def.min_angle), Radians(def.max_angle));
                jp.constraint = std::move(hinge);
            } else {
                auto cone =
                    std::make_unique<btConeTwistConstraint>(*own->body, *other_body, own_frame, other_frame);
                cone->setLimit(Radians(def.swing1), Radians(def.swing2), Radians(def.twist));
                jp.constraint = std::move(cone);
            }
            // DropJointsOf matches on these plain pointers, so it has to run before a body's proxy
            // is destroyed.
            jp.own = own;
            jp.connected = other;
            // A new constraint starts enabled. Recording that lets the check below switch it off
            // in this same pass if both ends are kinematic.
            jp.moving = true;
            // Bullet's flag asks whether to disable collisions between the linked bodies, hence
            // the negation.
            _world->addConstraint(jp.constraint.get(), !j._enable_collision);
            if (!j._enable_collision && other) {
                // Pairs already in the broadphase keep their contacts; drop them so the new
                // rule holds from this step on.
                for (ColliderProxy* p : own->colliders)
                    if (btCollisionObject* o = p->object(); o && o->getBroadphaseHandle())
                        _world->getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(),
                                                                    _dispatcher.get());
            }
        }
        // A constraint is worth solving only if at least one end can respond to it; the fixed
        // world counts as unable to move.
        const bool moving = !jp.own->kinematic || (jp.connected && !jp.connected->kinematic);
        if (moving == jp.moving) continue;
        jp.moving = moving;
        jp.constraint->setEnabled(moving);
        if (moving) {
            // Bodies that fell asleep would not react to the constraint coming back, so both are
            // woken.
            jp.own->body->activate(true);
            if (jp.connected) jp.connected->body->activate(true);
        }
    }
}

}  // namespace hd
