#pragma once
#include <string>

#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"

namespace NUK {

/// Gathers the tweens below it and offers group commands to widget events; each time it is
/// enabled it resets and pauses (or plays) a chosen group.
class TweenController : public hd::ComponentT<TweenController> {
public:
    enum class eOnEnabledAction { NoAction = 0, ResetAndPause = 1, PlayForward = 2 };

    void PlayForward(const std::string& group) { TweenUtility::Play(_tweens, group, false); }
    void PlayReverse(const std::string& group) { TweenUtility::Play(_tweens, group, true); }
    void Pause(const std::string& group) { TweenUtility::Pause(_tweens, group); }
    void Resume(const std::string& group) { TweenUtility::Resume(_tweens, group, false); }
    void ResetForward(const std::string& group) { TweenUtility::Reset(_tweens, group, false, false); }
    void ResetReverse(const std::string& group) { TweenUtility::Reset(_tweens, group, true, false); }

    const TweenList& tweens() const { return _tweens; }
    /// Gathers the tweens from this object down, skipping inactive descendants.
    void CollectTweens();
    eOnEnabledAction onEnabledAction() const { return _on_enabled_action; }
    void setOnEnabledAction(eOnEnabledAction a) { _on_enabled_action = a; }
    const std::string& onEnabledActionGroupName() const { return _on_enabled_action_group_name; }
    void setOnEnabledActionGroupName(std::string g) { _on_enabled_action_group_name = std::move(g); }

    void Awake() override;
    void OnEnable() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    TweenList _tweens;
    eOnEnabledAction _on_enabled_action = eOnEnabledAction::ResetAndPause;
    std::string _on_enabled_action_group_name;
    bool _collected = false;
};

}  // namespace NUK
