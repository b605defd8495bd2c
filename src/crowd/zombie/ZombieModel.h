#pragma once
#include <map>
#include <memory>
#include <span>
#include <string>

#include "crowd/zombie/AnimationVertexInfo.h"
#include "crowd/zombie/VertexAnimationData.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

/// The crowd's drawable, made once from a vertex-animation bake: one mesh, the position and normal
/// textures, a table of colour looks and two instanced materials (the body, and the outline drawn
/// as a hull of its own), shared by every zombie, so the whole crowd is two instanced draws. The
/// shaders show each zombie's clip at the global "_ZombieTime" plus the zombie's "_AnimParams"
/// (phase, start_v, end_v, time), wrapping the clip when "_AnimLoop".x is 1 and holding its last
/// frame otherwise, in the look of row "_ZombieLook".x. Main-thread only, like the renderers it feeds.
class ZombieModel {
public:
    /// One colour look: material slot name -> colour; slots it leaves out keep the part's colour.
    using Look = std::map<std::string, hd::Color>;

    static std::shared_ptr<const ZombieModel> Create(const VertexAnimationData& bake,
                                                     std::span<const Look> looks);

    const std::shared_ptr<const AnimationVertexInfo>& info() const { return _info; }
    const std::shared_ptr<hd::Mesh>& mesh() const { return _mesh; }
    /// The body's material (sub-mesh 0) and the outline's (sub-mesh 1).
    const std::shared_ptr<hd::Material>& material() const { return _material; }
    const std::shared_ptr<hd::Material>& outlineMaterial() const { return _outline_material; }
    int lookCount() const { return _look_count; }

    /// Gives `object` a MeshFilter and MeshRenderer drawing this model (its animation player sets
    /// the per-zombie values).
    void Attach(hd::GameObject& object) const;

private:
    std::shared_ptr<const AnimationVertexInfo> _info;
    std::shared_ptr<hd::Mesh> _mesh;
    std::shared_ptr<hd::Material> _material, _outline_material;
    int _look_count = 0;
};
