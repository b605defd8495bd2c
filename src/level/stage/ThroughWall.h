#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hd {
class BoxCollider;
class Collider;
}  // namespace hd

/// A low wall that runners slide under. Its far side is marked by a trigger on layer ThroughArea
/// on a child object.
class ThroughWall final : public hd::ComponentT<ThroughWall> {
public:
    /// The wall's own collider (layer ThroughWall).
    hd::Ref<hd::BoxCollider> _box_collider;
    /// The far-side area's trigger.
    hd::Ref<hd::Collider> _through_collider;

    /// Lets the runner on `character_layer` pass through (false) or collide again (true). It
    /// switches every low wall for that runner at once: sliding relies on it.
    static void SetActivateWall(int character_layer, bool is_activate);

    void OnCloned(const hd::CloneMap& map) override;
};
