#pragma once

namespace hd {

class ComponentRegistry;

/// Registers the rig types layout files may name: MeshPart, Animator, ClipPlayer,
/// PartColor, BoneMount (docs/anim.md).
void RegisterRigLayoutTypes(ComponentRegistry& registry);

}  // namespace hd
