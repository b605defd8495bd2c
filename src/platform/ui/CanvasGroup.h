#pragma once
#include "platform/core/Component.h"

namespace hd {

class GameObject;

/// Fades, disables and hides from input a whole subtree at once.
class CanvasGroup : public ComponentT<CanvasGroup> {
public:
    float alpha() const { return _alpha; }
    void setAlpha(float a) { _alpha = a; }
    bool interactable() const { return _interactable; }
    void setInteractable(bool v) { _interactable = v; }
    bool blocksRaycasts() const { return _blocks_raycasts; }
    void setBlocksRaycasts(bool v) { _blocks_raycasts = v; }
    /// Stops the walk up: groups above this one no longer count.
    bool ignoreParentGroups() const { return _ignore_parent_groups; }
    void setIgnoreParentGroups(bool v) { _ignore_parent_groups = v; }

    /// Product of the alphas of the enabled groups on `object` and above it.
    static float AlphaFor(const GameObject* object);
    static bool InteractableFor(const GameObject* object);
    static bool BlocksRaycastsFor(const GameObject* object);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocks_raycasts = true;
    bool _ignore_parent_groups = false;
};

}  // namespace hd
