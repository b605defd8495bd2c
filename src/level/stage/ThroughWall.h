#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Character;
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

    /// Lets `character` pass through (false) or collide again (true). It switches every low wall
    /// for that runner at once, by its layer: the runner's own rule, which its slide uses.
    static void SetActivateWall(Character& character, bool is_activate);

    void OnCloned(const hd::CloneMap& map) override;
};
