#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace hd {

class Rigidbody;
struct ColliderProxy;

/// The shape a collider stands for, in its object's local space (before the object's scale).
struct ColliderShape {
    enum class eKind { Box, Sphere, Capsule };
    eKind kind = eKind::Box;
    Vector3 center;
    Vector3 size = Vector3::one();  // box: full edge lengths
    float radius = 0.5f;            // sphere, capsule
    float height = 2.0f;            // capsule: end to end, caps included
    int direction = 1;              // capsule axis: 0 x, 1 y, 2 z
};

/// Base of the collider components. A collider follows its object's placement, scale, layer and
/// active state; under a Rigidbody (on its object or a parent) it moves with that body, otherwise
/// it is static. A trigger reports overlaps (OnTrigger*) instead of colliding.
class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return _is_trigger; }
    void setIsTrigger(bool value);
    Vector3 center() const { return _center; }
    void setCenter(Vector3 value);
    /// The body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;

    /// Shape description for the physics world.
    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Subclasses call this when a shape field changes.
    void ShapeChanged();

private:
    friend class BulletWorld;
    friend class ContactMessages;
    ColliderProxy* _proxy = nullptr;
    bool _is_trigger = false;
    Vector3 _center;
};

}  // namespace hd
