#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hd {
class Collider;
class Material;
class Renderer;
class Transform;
}  // namespace hd

/// Keeps the view of a point (the player's runner) clear: each physics step, walls and low walls
/// between it and the camera wear their see-through material while they are in the way and get
/// their own material back on the first step they no longer are. Main-thread only.
class CameraBlockingRayCaster final : public hd::ComponentT<CameraBlockingRayCaster> {
public:
    /// A wall material and the see-through one that replaces it.
    struct ChangeMaterialInfo {
        std::shared_ptr<hd::Material> defaultMateiral;
        std::shared_ptr<hd::Material> transparentMaterial;
    };
    /// A wall in the way, with the material it wore before (walls sharing one see-through
    /// material each get their own back).
    struct BlockingInfo {
        hd::Ref<hd::Collider> collider;
        hd::Ref<hd::Renderer> renderer;
        std::shared_ptr<hd::Material> original;
    };

    /// How far from the watched point walls are looked for.
    static constexpr float kRayLength = 20.0f;
    /// Layers Wall (14) and ThroughWall (15).
    static constexpr int kBlockingLayers = 0xc000;

    /// The point whose view must stay clear.
    hd::Ref<hd::Transform> _transform;
    std::vector<ChangeMaterialInfo> _change_materials;
    /// The camera; "MainCamera" from the camera holder when not set.
    hd::Ref<hd::Transform> _camera_transform;

    const std::vector<BlockingInfo>& blockingObjects() const { return _blocking_objects; }

    void Start() override;
    void FixedUpdate() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    const ChangeMaterialInfo* FindPair(const hd::Material* default_material) const;
    void Release(const std::vector<hd::Collider*>& hit);

    std::vector<BlockingInfo> _blocking_objects;
    int _collision_layer = 0;
};
