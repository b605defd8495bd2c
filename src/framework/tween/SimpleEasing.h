#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace NUK {

/// Eases a node's local position towards a target: each frame it covers a fixed share of the
/// remaining distance and stops once it is close.
class SimpleEasing : public hd::ComponentT<SimpleEasing> {
public:
    void StartEasing(hd::Transform* move_transform, hd::Vector3 target_position);
    void StopEasing();
    bool isEasing() const { return _is_easing; }
    float easingCoefficient() const { return _easing_coefficient; }
    void setEasingCoefficient(float c) { _easing_coefficient = c; }
    hd::Vector3 targetPosition() const { return _target_position; }

    void Update() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    hd::Ref<hd::Transform> _move_transform;
    hd::Vector3 _target_position;
    float _easing_coefficient = 0.15f;
    bool _is_easing = false;
};

}  // namespace NUK
