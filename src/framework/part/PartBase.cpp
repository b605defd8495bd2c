/*
 * Gives a waking part its own child node, such as "Part_Logo_MenuRoot".
 */
#include "framework/part/PartBase.h"

namespace NUK {

// A subclass that overrides Awake must call this one, or menuRoot() stays null.
void PartBase::Awake() {
    _menu_root = hd::GameObject::Create(gameObject()->name() + "_MenuRoot", transform())->transform();
}

}  // namespace NUK
