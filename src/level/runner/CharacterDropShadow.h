#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hd {
class Transform;
}

/// Lays a runner's blob shadow on the ground (y = 0) where the main light's ray through the
/// runner meets it, after every frame's updates. The light's direction is shared by all runners:
/// the forward of the object named "Directional Light", looked up until one is found. While the
/// light does not clearly fall downwards the shadow is hidden (it would land far off or above).
class CharacterDropShadow final : public hd::ComponentT<CharacterDropShadow> {
public:
    /// A light shining less steeply than this (the y of its unit direction) casts no blob.
    static constexpr float kMinDownward = 0.1f;
    /// The shadow quad lies flat, facing up.
    static hd::Quaternion NoRotate() { return hd::Quaternion::Euler(90, 0, 0); }

    /// The runner (the shadow follows it; default: this object).
    hd::Ref<hd::Transform> _target_transform;
    /// The shadow quad, whose renderers are hidden while there is no usable light.
    hd::Ref<hd::Transform> _shadow_transform;

    /// The shared light direction; zero until found.
    static hd::Vector3 lightDirection() { return _light_direction; }

    void LateUpdate() override;
    /// A disabled shadow is not drawn (a still preview has no ground to lie on).
    void OnDisable() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    void SetShadowVisible(bool visible);

    int _shown = -1;  // whether the shadow's renderers are on; -1 before the first frame
    static hd::Vector3 _light_direction;
    static const bool kReset;
};
