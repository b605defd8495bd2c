/*
 * Finds the bone among the descendants of the object's parent and reparents the object there, or
 * changes nothing on failure.
 */
#include "platform/anim/BoneMount.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace hd {
bool BoneMount::Mount() {
    Transform* self = transform();
    Transform* rig = self->parent();
    Transform* target = rig ? rig->FindDescendant(bone, self) : nullptr;
    if (!target) return false;
    self->SetParent(target, false);
    return true;
}

}  // namespace hd
