#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace hd {
class Animator;
class Transform;
}  // namespace hd

/// The helicopter at the goal: it idles with its rotor turning until the winner has walked in,
/// then lifts off (its animator's triggers "Idle" and "Goal"). Main-thread only.
class Hellicopter final : public hd::ComponentT<Hellicopter> {
public:
    static constexpr const char* kIdleTrigger = "Idle";
    static constexpr const char* kGoalTrigger = "Goal";

    /// The animator with the Idle and Goal states; the one on this object when not set.
    hd::Ref<hd::Animator> _animator;
    /// The point inside the cabin the winner walks to (and rides on as it lifts off).
    hd::Ref<hd::Transform> _target_transform;

    /// Moves it to the goal, shows it and sets it idling.
    void Setup(hd::Vector3 goal_position);
    /// Lifts off.
    void PlayGoalProduction();
    hd::Transform* GetCharacterTargetTransform() const { return _target_transform.get(); }

    void Awake() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    void SetTrigger(const char* trigger);
};
