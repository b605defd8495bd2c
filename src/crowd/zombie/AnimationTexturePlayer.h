#pragma once
#include <memory>

#include "crowd/zombie/AnimationVertexInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

/// Picks the baked clip one zombie shows: it keeps the zombie's own shader values and hands them to
/// the renderer on its object (drawn by a ZombieModel). Nothing runs per frame; the crowd's global
/// "_ZombieTime" advances every zombie at once. Main-thread only.
class AnimationTexturePlayer final : public hd::ComponentT<AnimationTexturePlayer> {
public:
    /// The id of "_AnimParams": (phase, start_v, end_v, time).
    static int AnimParamId();

    /// Creates the zombie's values for the clips of `info` and binds the renderer on its object.
    void Setup(std::shared_ptr<const AnimationVertexInfo> info);
    const std::shared_ptr<const AnimationVertexInfo>& GetMotionInfo() const { return _animation_info; }
    /// Shows `motion_info` from a uniform random point of its cycle when `is_random`, else from its
    /// first frame now: the phase is minus the current "_ZombieTime". Takes effect at SendProperty.
    void SetMotion(const AnimationVertexInfo::Motion& motion_info, bool is_random);
    /// The colour look: a row of the model's look table.
    void SetLook(int look);
    /// Hands the values to the renderer.
    void SendProperty();

private:
    hd::Ref<hd::MeshRenderer> _mesh_renderer;
    std::shared_ptr<const AnimationVertexInfo> _animation_info;
    hd::MaterialPropertyBlock _prop;
};
