#pragma once

namespace hd {

class ComponentRegistry;

/// Registers the physics types layout files may name: Rigidbody, BoxCollider, SphereCollider,
/// CapsuleCollider, CharacterJoint, HingeJoint (docs/physics.md).
void RegisterPhysicsLayoutTypes(ComponentRegistry& registry);

}  // namespace hd
