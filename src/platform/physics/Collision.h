#pragma once
#include <vector>

#include "platform/math/Vector3.h"

namespace hd {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of a contact, as seen by the receiving collider.
struct ContactPoint {
    Vector3 point;
    /// Unit normal pointing from the other collider toward the receiving body.
    Vector3 normal;
    /// Signed gap along the normal; negative while the shapes overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// What a contact message tells the receiver about the other side. Lives only for the call:
/// the world reuses it for the next message.
struct Collision {
    /// The other collider, its body (null for a static collider) and its object.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    /// Velocity of the receiver relative to the other side at the time of the message.
    Vector3 relativeVelocity;
    /// Touching points of this step, in the order the narrow phase found them; empty on exit.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace hd
