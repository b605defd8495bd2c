#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/anim/AnimatorUpdateMode.h"
#include "platform/anim/RigBinding.h"
#include "platform/core/Component.h"

namespace hd {

/// Runs an AnimatorController on the bones below its object: parameters, per-layer state machines
/// with cross-fades, and one blended pose written to the bones' local placement once per update.
/// Bones are resolved on the first update after SetController or Rebind, and their placement then
/// is their rest pose; nothing is allocated after that. Main-thread only.
class Animator final : public ComponentT<Animator> {
public:
    Animator() = default;

    /// Starts the controller afresh: parameters at their defaults, each layer in its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return _controller; }

    /// Playback speed multiplying every layer's time and every transition; below 0 counts as 0.
    float speed = 1.0f;
    eAnimatorUpdateMode updateMode = eAnimatorUpdateMode::Normal;

    /// Triggers stay set until a transition that waits for them fires (which resets them).
    void SetTrigger(std::string_view name);
    void SetTrigger(int hash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int hash);
    void ResetAllTriggers();
    bool GetTrigger(int hash) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int hash, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int hash) const;

    int layerCount() const;
    /// Index of the layer of that name, or -1.
    int GetLayerIndex(std::string_view name) const;
    /// Layer weights lie in [0, 1]; the base layer (0) always counts fully.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    /// Whether the layer is cross-fading between two states (false for a layer that does not exist).
    bool IsInTransition(int layer) const;
    /// The state the layer plays (the source while in transition); zeros for a missing layer.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The destination while in transition, else zeros.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    /// Jumps to a state (by name or full path) at a normalised time, cancelling any transition;
    /// false (logged) if the layer has no such state.
    bool Play(std::string_view state, int layer = 0, float normalized_time = 0.0f);

    /// Advances the state machines by `seconds` (times the playback speed) and writes the pose.
    void Advance(float seconds);
    /// Resolves the bones again at the next update (after the rig's hierarchy changed), taking their
    /// placement then as the rest pose.
    void Rebind();

    void FixedUpdate() override;
    void Update() override;

private:
    struct LayerState {
        int state = 0;
        float time = 0.0f;  // clip seconds in the state
        int next = -1;      // destination while in transition
        float next_time = 0.0f;
        float elapsed = 0.0f;
        float duration = 0.0f;
        float weight = 1.0f;
    };
    static int HashOf(std::string_view name);
    /// Index of the parameter of that type, or -1 with a warning naming it (by `name` when given).
    int Parameter(int hash, AnimatorController::eParameterType type, std::string_view name = {}) const;
    const AnimatorController::Layer* LayerAt(int layer) const;
    AnimatorStateInfo Info(int layer, int state, float time) const;
    float StateRate(const AnimatorController::State& s) const;
    void Step(float dt);
    void TakeTransition(LayerState& ls, const AnimatorController::Layer& layer);
    void Bind();
    void Evaluate();

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<float> _floats;           // per parameter (floats only)
    std::vector<std::uint8_t> _triggers;  // per parameter (triggers only)
    std::vector<LayerState> _layers;

    // Filled by Bind: the clips in one list, each state's clip index, each layer's bones.
    RigBinding _binding;
    std::vector<int> _state_clips;  // per layer, per state (flattened by _state_offsets)
    std::vector<int> _state_offsets;
    std::vector<int> _layer_bones;  // bone indices per layer (flattened by _bone_offsets)
    std::vector<int> _bone_offsets;
    std::vector<const AnimationClip*> _clips;
    std::vector<BonePose> _pose, _layer_pose, _next_pose;
    mutable bool _warned_layer = false;
};

}  // namespace hd
