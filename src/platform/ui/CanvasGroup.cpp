/*
 * Answers how the groups on an object and its ancestors affect it, by walking up the parents on
 * each call with nothing cached. Alphas multiply, so two groups at 0.5 give 0.25, while each flag
 * turns false at the first group that denies it. A null object or one without enabled groups
 * yields 1 or true.
 */
#include "platform/ui/CanvasGroup.h"

#include <vector>

#include "platform/core/GameObject.h"

namespace hd {
namespace {

// Calls `visit` for each enabled group from `object` up, until one ignores its parents or
// `visit` returns false.
template <class F>
void WalkGroups(const GameObject* object, F&& visit) {
    std::vector<CanvasGroup*> groups;
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        groups.clear();
        t->gameObject()->GetComponents(groups);
        for (CanvasGroup* g : groups) {
            if (!g->enabled()) continue;
            // Visited before the ignore check, so a group that ignores its parents still counts
            // itself.
            if (!visit(*g)) return;
            if (g->ignoreParentGroups()) return;
        }
    }
}

}  // namespace

float CanvasGroup::AlphaFor(const GameObject* object) {
    float alpha = 1.0f;
    WalkGroups(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableFor(const GameObject* object) {
    bool result = true;
    WalkGroups(object, [&](const CanvasGroup& g) {
        result = g.interactable();
        return result;
    });
    return result;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject* object) {
    bool result = true;
    WalkGroups(object, [&](const CanvasGroup& g) {
        result = g.blocksRaycasts();
        return result;
    });
    return result;
}

}  // namespace hd
