#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hd {

class Rigidbody;
struct JointProxy;

/// What kind of constraint a joint stands for and its limits (angles in degrees).
struct JointDef {
    enum class eKind { ConeTwist, Hinge };
    eKind kind = eKind::ConeTwist;
    Vector3 secondary_axis = Vector3::forward();       // cone-twist: the swing-1 axis
    float twist = 0.0f, swing1 = 0.0f, swing2 = 0.0f;  // cone-twist: half spans
    bool use_limits = false;                           // hinge
    float min_angle = 0.0f, max_angle = 0.0f;          // hinge
};

/// Base of the joints: it ties the Rigidbody on its own object to `connectedBody` (or to a fixed
/// point of the world when none) at `anchor`. How the two bodies lie when the joint is first
/// enabled is its rest placement: the limits are measured from it. The constraint exists while
/// the joint and both bodies are in the world, and is rebuilt when a body changes its shape.
class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint& other);
    ~Joint() override;

    Rigidbody* connectedBody() const { return _connected_body.get(); }
    void setConnectedBody(Rigidbody* body);
    /// In this object's local space.
    Vector3 anchor() const { return _anchor; }
    void setAnchor(Vector3 value);
    /// The main axis, in this object's local space: the twist axis of a cone-twist joint, the
    /// turning axis of a hinge.
    Vector3 axis() const { return _axis; }
    void setAxis(Vector3 value);
    /// Whether the two joined bodies still collide with each other (default false).
    bool enableCollision() const { return _enable_collision; }
    void setEnableCollision(bool value);
    /// The anchor in the connected body's local space (world space without one), as found at rest.
    Vector3 connectedAnchor() const { return _connected_anchor; }

    /// The constraint this joint stands for, as the physics world builds it.
    virtual JointDef definition() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnCloned(const CloneMap& map) override;

protected:
    /// Subclasses call this when a limit changes.
    void Changed();

private:
    friend class BulletWorld;
    /// Takes the rest placement from the transforms, once.
    void CaptureRest();

    JointProxy* _proxy = nullptr;
    Ref<Rigidbody> _connected_body;
    Vector3 _anchor;
    Vector3 _axis = Vector3::right();
    bool _enable_collision = false;
    bool _rest_captured = false;
    Vector3 _connected_anchor;
    Quaternion _connected_rotation = Quaternion::identity();  // own rotation in the other's frame
};

}  // namespace hd
