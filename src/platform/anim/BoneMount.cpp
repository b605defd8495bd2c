#include "platform/anim/BoneMount.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace hd {
namespace {

Transform* FindDescendant(Transform& from, std::string_view name, const Transform* skip) {
    for (int i = 0; i < from.childCount(); ++i) {
        Transform* child = from.GetChild(i);
        if (child == skip) continue;
        if (child->gameObject()->name() == name) return child;
        if (Transform* found = FindDescendant(*child, name, skip)) return found;
    }
    return nullptr;
}

}  // namespace

bool BoneMount::Mount() {
    Transform* self = transform();
    Transform* rig = self->parent();
    Transform* target = rig ? FindDescendant(*rig, bone, self) : nullptr;
    if (!target) return false;
    self->SetParent(target, false);
    return true;
}

}  // namespace hd
