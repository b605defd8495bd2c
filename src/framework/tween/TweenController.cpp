/*
 * Keeps a list of tweens and applies the chosen action to a group of them whenever the component
 * is enabled.
 */
#include "framework/tween/TweenController.h"

#include "platform/core/CloneMap.h"

namespace NUK {

void TweenController::CollectTweens() {
    _tweens = TweenUtility::GetTweens(gameObject(), "", false);
    _collected = true;
}

void TweenController::Awake() {
    if (!_collected) CollectTweens();
}

void TweenController::OnEnable() {
    bool any = false;
    // Gathers again only if no entry is alive; one live tween is enough to keep the list.
    for (const auto& t : _tweens) any = any || static_cast<bool>(t);
    if (!any) CollectTweens();
    switch (_on_enabled_action) {
        case eOnEnabledAction::PlayForward:
            // Must come before Play, or it could pause the tweens just started.
            TweenUtility::Pause(_tweens, "");
            TweenUtility::Play(_tweens, _on_enabled_action_group_name, false);
            break;
        case eOnEnabledAction::ResetAndPause:
            TweenUtility::Reset(_tweens, _on_enabled_action_group_name, false, true);
            break;
        case eOnEnabledAction::NoAction: break;
    }
}

// Points the copied list at the clone's own tweens.
void TweenController::OnCloned(const hd::CloneMap& map) {
    for (auto& t : _tweens) map.Remap(t);
}

}  // namespace NUK
