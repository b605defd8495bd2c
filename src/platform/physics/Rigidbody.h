#pragma once
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hd {

struct BodyProxy;

/// How AddForce applies its vector.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

/// Axes a body may not move along or turn about (bit flags).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

/// Makes its object a simulated body. Its collider (the first solid one on its object or below
/// it) gives the shape; the body writes its pose back to the Transform after every step, and a
/// Transform moved by code teleports the body at the next step.
class Rigidbody : public ComponentT<Rigidbody> {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return _mass; }
    void setMass(float value);
    /// World-space velocity in units per second.
    Vector3 velocity() const;
    void setVelocity(Vector3 value);
    /// World-space angular velocity in radians per second.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 value);
    /// A kinematic body is moved only by code (MovePosition) and pushes dynamic bodies aside.
    bool isKinematic() const { return _is_kinematic; }
    void setIsKinematic(bool value);
    bool useGravity() const { return _use_gravity; }
    void setUseGravity(bool value);
    /// Linear damping per second: each step scales the velocity by (1 - drag * step time).
    float drag() const { return _drag; }
    void setDrag(float value);
    float angularDrag() const { return _angular_drag; }
    /// Friction of the body's surface (0.6 unless set); a contact takes the product of both sides'.
    float friction() const { return _friction; }
    void setFriction(float value);
    void setAngularDrag(float value);
    RigidbodyConstraints constraints() const { return _constraints; }
    void setConstraints(RigidbodyConstraints value);

    /// The body's pose (its object's world placement as of the last step or teleport).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports at once.
    void setPosition(Vector3 value);
    void setRotation(Quaternion value);
    /// Moves the body there in the next step; a kinematic body sweeps there and lands exactly.
    void MovePosition(Vector3 value);
    void MoveRotation(Quaternion value);
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Clears linear and angular velocity.
    void Stop();
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BulletWorld;
    friend class BodyBatch;
    BodyProxy* _proxy = nullptr;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angular_drag = 0.05f;
    float _friction = 0.6f;
    bool _is_kinematic = false;
    bool _use_gravity = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    Vector3 _velocity;          // kept while the body is not in a world
    Vector3 _angular_velocity;  // likewise
};

}  // namespace hd
