/*
 * Teaches the component registry to fill physics components from layout data. Each reader starts
 * from the component's current value, so a key that is absent leaves the default in place, and
 * passes what it read to the ordinary setters. Values out of range are reported through
 * LayoutReader::Fail with the key and the rule they break. Colliders and joints first run a shared
 * reader for their common keys, then read their own.
 */
#include "platform/physics/PhysicsLayoutTypes.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace hd {
namespace {

void ReadCollider(Collider& c, LayoutReader& r) {
    Vector3 center = c.center();
    if (r.Read("center", center)) c.setCenter(center);
    bool trigger = c.isTrigger();
    if (r.Read("isTrigger", trigger)) c.setIsTrigger(trigger);
}

// An absent key returns the value passed in, unchecked. Writing the test as !(value > 0) also
// catches NaN, which `value <= 0` would let through.
float ReadPositive(LayoutReader& r, const char* key, float value) {
    if (r.Read(key, value) && !(value > 0.0f)) r.Fail(key, "must be above 0");
    return value;
}

void ReadRigidbody(Rigidbody& b, LayoutReader& r) {
    b.setMass(ReadPositive(r, "mass", b.mass()));
    bool flag = b.isKinematic();
    if (r.Read("isKinematic", flag)) b.setIsKinematic(flag);
    flag = b.useGravity();
    if (r.Read("useGravity", flag)) b.setUseGravity(flag);
    float drag = b.drag();
    if (r.Read("drag", drag)) b.setDrag(drag);
    drag = b.angularDrag();
    if (r.Read("angularDrag", drag)) b.setAngularDrag(drag);
    drag = b.friction();
    if (r.Read("friction", drag)) b.setFriction(drag);
    flag = false;
    // Only true has an effect: false or an absent key leaves the constraints as they are.
    if (r.Read("freezeRotation", flag) && flag) b.setConstraints(RigidbodyConstraints::FreezeRotation);
}

void ReadJoint(Joint& j, LayoutReader& r) {
    // The lambda holds the joint by reference, so the joint must still exist when the reader calls
    // it. Setting the body discards any captured rest placement.
    r.ReadRef<Rigidbody>("connectedBody", [&j](Rigidbody* body) { j.setConnectedBody(body); });
    Vector3 v = j.anchor();
    if (r.Read("anchor", v)) j.setAnchor(v);
    v = j.axis();
    if (r.Read("axis", v)) {
        // The squared length is compared, so the bound is a length of about 1e-6; a shorter axis
        // gives no usable direction.
        if (v.sqrMagnitude() < 1e-12f) r.Fail("axis", "must not be zero");
        j.setAxis(v);
    }
    bool collide = j.enableCollision();
    if (r.Read("enableCollision", collide)) j.setEnableCollision(collide);
}

}  // namespace

void RegisterPhysicsLayoutTypes(ComponentRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody", ReadRigidbody);
    registry.Register<BoxCollider>("BoxCollider", [](BoxCollider& c, LayoutReader& r) {
        ReadCollider(c, r);
        Vector3 size = c.size();
        if (r.Read("size", size)) {
            // One side of zero or NaN is enough to fail the whole size.
            if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f))
                r.Fail("size", "each side must be above 0");
            c.setSize(size);
        }
    });
    registry.Register<SphereCollider>("SphereCollider", [](SphereCollider& c, LayoutReader& r) {
        ReadCollider(c, r);
        c.setRadius(ReadPositive(r, "radius", c.radius()));
    });
    registry.Register<CapsuleCollider>("CapsuleCollider", [](CapsuleCollider& c, LayoutReader& r) {
        ReadCollider(c, r);
        c.setRadius(ReadPositive(r, "radius", c.radius()));
        c.setHeight(ReadPositive(r, "height", c.height()));
        int direction = c.direction();
        if (r.ReadEnum<int>("direction", direction, {{"X", 0}, {"Y", 1}, {"Z", 2}}))
            c.setDirection(direction);
    });
    registry.Register<CharacterJoint>("CharacterJoint", [](CharacterJoint& j, LayoutReader& r) {
        ReadJoint(j, r);
        Vector3 swing = j.swingAxis();
        if (r.Read("swingAxis", swing)) {
            if (swing.sqrMagnitude() < 1e-12f) r.Fail("swingAxis", "must not be zero");
            j.setSwingAxis(swing);
        }
        // SetLimits takes the three spans together, so each starts at its current value and a
        // layout may name just one of them.
        float twist = j.twistLimit(), swing1 = j.swing1Limit(), swing2 = j.swing2Limit();
        r.Read("twistLimit", twist);
        r.Read("swing1Limit", swing1);
        r.Read("swing2Limit", swing2);
        // Checked before SetLimits because that clamps silently: a twist of 200 would turn into
        // 180 and the mistake in the layout would go unnoticed.
        for (const auto& [key, value] :
             {std::pair{"twistLimit", twist}, {"swing1Limit", swing1}, {"swing2Limit", swing2}})
            if (!(value >= 0.0f && value <= 180.0f)) r.Fail(key, "degrees from 0 to 180");
        j.SetLimits(twist, swing1, swing2);
    });
    registry.Register<HingeJoint>("HingeJoint", [](HingeJoint& j, LayoutReader& r) {
        ReadJoint(j, r);
        Vector2 limits;
        if (r.Read("limits", limits)) {
            // Reversed limits such as [30, -30] fail here, although SetLimits itself would swap
            // them.
            if (!(limits.x >= -180.0f && limits.x <= limits.y && limits.y <= 180.0f))
                r.Fail("limits", "[min, max] degrees with -180 <= min <= max <= 180");
            // This also turns the limits on, so a hinge without the key stays unlimited by
            // default.
            j.SetLimits(limits.x, limits.y);
        }
    });
}

}  // namespace hd
