/*
 * Stages one zombie's shader values in a property block. Setup binds the renderer and empties the
 * block, SetMotion and SetLook fill it, and SendProperty pushes it to the renderer, so call that
 * last.
 */
#include "crowd/zombie/AnimationTexturePlayer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Shader.h"

namespace {

int AnimLoopId() {
    static const int id = hd::ShaderProperty::ToID("_AnimLoop");
    return id;
}
int LookId() {
    static const int id = hd::ShaderProperty::ToID("_ZombieLook");
    return id;
}

}  // namespace

int AnimationTexturePlayer::AnimParamId() {
    static const int id = hd::ShaderProperty::ToID("_AnimParams");
    return id;
}

void AnimationTexturePlayer::Setup(std::shared_ptr<const AnimationVertexInfo> info) {
    _animation_info = std::move(info);
    _mesh_renderer = gameObject()->GetComponent<hd::MeshRenderer>();
    // Clearing also drops an earlier look and motion, so set both again after Setup.
    _prop.Clear();
}

void AnimationTexturePlayer::SetMotion(const AnimationVertexInfo::Motion& motion_info, bool is_random) {
    // With "_ZombieTime" at 12.5 the fixed phase is -12.5: the two sum to 0 now, which is the
    // clip's first frame.
    const float phase =
        is_random ? hd::Random::Range(0.0f, motion_info.time) : -hd::Shader::GetGlobalFloat("_ZombieTime");
    _prop.SetVector(AnimParamId(), {phase, motion_info.start_v, motion_info.end_v, motion_info.time});
    _prop.SetVector(AnimLoopId(), {motion_info.loop ? 1.0f : 0.0f, 0, 0, 0});
}

void AnimationTexturePlayer::SetLook(int look) {
    _prop.SetVector(LookId(), {static_cast<float>(look), 0, 0, 0});
}

void AnimationTexturePlayer::SendProperty() {
    if (hd::MeshRenderer* renderer = _mesh_renderer.get()) renderer->SetPropertyBlock(_prop);
}
