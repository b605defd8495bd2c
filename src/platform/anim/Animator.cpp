/*
 * Plays a controller's layered state machines and turns them into one pose for the rig. Each
 * Advance first runs Step, which moves state times, finishes cross-fades and takes transitions,
 * then binds the bones if needed, then has Evaluate sample and blend the layers from the bottom
 * up. Parameter setters and Play merely change stored state, which shows in the pose at the next
 * Advance. The parameter and layer vectors run parallel to those of the controller, so an index
 * found there is valid here. Bind's flattened tables let Evaluate work on indices without
 * searching.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationHash.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace hd {

using eParameterType = AnimatorController::eParameterType;

// Accepts both forms of a name: for state "Idle" in layer "Base Layer", "Idle" and "Base
// Layer.Idle" both match.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int h = AnimationHash::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

int Animator::HashOf(std::string_view name) {
    return AnimationHash::StringToHash(name);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    // Everything sized by the old controller goes before the null check, so with no controller
    // layerCount() is 0 and LayerAt rejects each index before it would dereference _controller.
    _floats.clear();
    _triggers.clear();
    _layers.clear();
    // _clips holds raw pointers owned by the old controller; a fresh binding makes Advance run
    // Bind, which rebuilds that list, before Evaluate reads it.
    _binding = RigBinding();
    if (!_controller) return;
    for (const auto& p : _controller->parameters) {
        // Both vectors get a slot for each parameter whatever its type, so one parameter index
        // serves either; the slot of the other type stays 0.
        _floats.push_back(p.type == eParameterType::Float ? p.default_value : 0.0f);
        _triggers.push_back(0);
    }
    for (const auto& l : _controller->layers) {
        LayerState ls;
        ls.state = l.default_state;
        ls.weight = l.default_weight;
        _layers.push_back(ls);
    }
}

// A parameter of the other type counts as missing: asking for a trigger by the name of a float
// warns and gives -1.
int Animator::Parameter(int hash, eParameterType type, std::string_view name) const {
    const int i = _controller ? _controller->FindParameter(hash) : -1;
    if (i >= 0 && _controller->parameters[i].type == type) return i;
    const char* kind = type == eParameterType::Float ? "float" : "trigger";
    const std::string what = name.empty() ? fmt::format("with hash {}", hash) : fmt::format("\"{}\"", name);
    Log::Warning("anim", "{}: {} has no {} parameter {}", gameObject() ? gameObject()->name() : "animator",
                 _controller ? _controller->source : "no controller", kind, what);
    return -1;
}

// The check here passes the name along so that a warning can quote it; the hash overload can
// report just the number.
void Animator::SetTrigger(std::string_view name) {
    if (Parameter(HashOf(name), eParameterType::Trigger, name) >= 0) SetTrigger(HashOf(name));
}

void Animator::SetTrigger(int hash) {
    if (int i = Parameter(hash, eParameterType::Trigger); i >= 0) _triggers[i] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter(HashOf(name), eParameterType::Trigger, name) >= 0) ResetTrigger(HashOf(name));
}

void Animator::ResetTrigger(int hash) {
    if (int i = Parameter(hash, eParameterType::Trigger); i >= 0) _triggers[i] = 0;
}

void Animator::ResetAllTriggers() {
    std::fill(_triggers.begin(), _triggers.end(), std::uint8_t{0});
}

bool Animator::GetTrigger(int hash) const {
    const int i = Parameter(hash, eParameterType::Trigger);
    return i >= 0 && _triggers[i] != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Parameter(HashOf(name), eParameterType::Float, name) >= 0) SetFloat(HashOf(name), value);
}

// A value that is not finite is dropped and the old one kept, because StateRate multiplies by it
// and a NaN would stick in the layer's time.
void Animator::SetFloat(int hash, float value) {
    if (int i = Parameter(hash, eParameterType::Float); i >= 0 && std::isfinite(value)) _floats[i] = value;
}

float Animator::GetFloat(std::string_view name) const {
    return Parameter(HashOf(name), eParameterType::Float, name) >= 0 ? GetFloat(HashOf(name)) : 0.0f;
}

float Animator::GetFloat(int hash) const {
    const int i = Parameter(hash, eParameterType::Float);
    return i >= 0 ? _floats[i] : 0.0f;
}

int Animator::layerCount() const {
    return static_cast<int>(_layers.size());
}

int Animator::GetLayerIndex(std::string_view name) const {
    return _controller ? _controller->FindLayer(name) : -1;
}

// Guards the layer accessors. One flag covers all indices, so after the first warning a different
// bad index is silent too.
const AnimatorController::Layer* Animator::LayerAt(int layer) const {
    if (layer >= 0 && layer < layerCount()) return &_controller->layers[layer];
    if (!_warned_layer) {  // asked every step by the game's routines: say it once
        _warned_layer = true;
        Log::Warning("anim", "{}: {} has no layer {}", gameObject() ? gameObject()->name() : "animator",
                     _controller ? _controller->source : "no controller", layer);
    }
    return nullptr;
}

// Layer 0 reports 1 even if SetLayerWeight stored something else, matching what Evaluate uses.
float Animator::GetLayerWeight(int layer) const {
    if (!LayerAt(layer)) return 0.0f;
    return layer == 0 ? 1.0f : _layers[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (LayerAt(layer) && std::isfinite(weight)) _layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

bool Animator::IsInTransition(int layer) const {
    return LayerAt(layer) && _layers[layer].next >= 0;
}

// The parameter is read afresh at each step, so SetFloat changes the pace of a running state at
// once: speed 2 with a parameter at 0.5 plays at 1.
float Animator::StateRate(const AnimatorController::State& s) const {
    return s.speed * (s.speed_parameter >= 0 ? _floats[s.speed_parameter] : 1.0f);
}

AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
    const auto& s = _controller->layers[layer].states[state];
    AnimatorStateInfo info;
    info.fullPathHash = s.full_hash;
    info.shortNameHash = s.short_hash;
    info.length = s.length();
    // Not wrapped for looping clips: 3 s into a 2 s clip gives 1.5, one full pass and a half. A
    // state without a clip has length 1, so there this equals its seconds.
    info.normalizedTime = time / info.length;
    info.speed = StateRate(s);
    info.loop = s.clip && s.clip->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!LayerAt(layer)) return {};
    return Info(layer, _layers[layer].state, _layers[layer].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!LayerAt(layer) || _layers[layer].next < 0) return {};
    return Info(layer, _layers[layer].next, _layers[layer].next_time);
}

bool Animator::Play(std::string_view state, int layer, float normalized_time) {
    // FindState also rejects a layer out of range, which makes the indexing of _layers below
    // valid.
    const int s = _controller ? _controller->FindState(layer, HashOf(state)) : -1;
    if (s < 0) {
        Log::Warning("anim", "{}: no state \"{}\" in layer {}",
                     gameObject() ? gameObject()->name() : "animator", state, layer);
        return false;
    }
    LayerState& ls = _layers[layer];
    ls.state = s;
    // Normalised time becomes clip seconds: 0.5 in a 2 s clip starts at 1 s.
    ls.time = normalized_time * _controller->layers[layer].states[s].length();
    ls.next = -1;
    return true;
}

// Takes the first transition in list order whose conditions hold, and at most one per call.
// Any-state transitions stand first in the list, so they win over those of the current state.
void Animator::TakeTransition(LayerState& ls, const AnimatorController::Layer& layer) {
    // Counts on past 1 as a clip loops, so an exit time of 1.5 waits for the middle of the second
    // pass.
    const float normalized = ls.time / layer.states[ls.state].length();
    for (const auto& t : layer.transitions) {
        if (t.from != AnimatorController::kAnyState && t.from != ls.state) continue;
        if (t.from == AnimatorController::kAnyState && !t.can_transition_to_self && t.to == ls.state)
            continue;
        if (t.trigger >= 0 && !_triggers[t.trigger]) continue;
        if (t.exit_time >= 0.0f && normalized < t.exit_time) continue;
        // Triggers are shared between layers and Step visits them in order, so one consumed by
        // layer 0 is no longer set when layer 1 looks in the same step.
        if (t.trigger >= 0) _triggers[t.trigger] = 0;  // consumed
        const float start = t.offset * layer.states[t.to].length();
        // With no duration the state switches at once. Leaving `next` unset here also keeps a zero
        // duration out of the division in Evaluate.
        if (t.duration <= 0.0f) {
            ls.state = t.to;
            ls.time = start;
        } else {
            ls.next = t.to;
            ls.next_time = start;
            ls.elapsed = 0.0f;
            ls.duration = t.duration;
        }
        return;
    }
}

// Needs the controller but no bones, so it can run before Bind. During a fade both states keep
// running, each at its own rate.
void Animator::Step(float dt) {
    for (size_t i = 0; i < _layers.size(); ++i) {
        LayerState& ls = _layers[i];
        const auto& layer = _controller->layers[i];
        ls.time += dt * StateRate(layer.states[ls.state]);
        if (ls.next >= 0) {
            ls.next_time += dt * StateRate(layer.states[ls.next]);
            ls.elapsed += dt;
            // The destination becomes the current state with the time it has already played, so
            // its motion goes on without a jump. With a duration of 0.1, elapsed 0.09 and dt 0.02
            // end the fade, and a new transition may start in this same step.
            if (ls.elapsed >= ls.duration) {
                ls.state = ls.next;
                ls.time = ls.next_time;
                ls.next = -1;
            }
        }
        // No interruptions: a trigger set during a cross-fade waits for its end.
        if (ls.next < 0) TakeTransition(ls, layer);
    }
}

// Flattens the controller into index tables. With layers of 2 and 3 states, _state_offsets is 0,
// 2, and state 1 of layer 1 sits at _state_clips[3]; a state without a clip stores -1.
void Animator::Bind() {
    _clips.clear();
    _state_clips.clear();
    _state_offsets.clear();
    _layer_bones.clear();
    _bone_offsets.clear();
    for (const auto& layer : _controller->layers) {
        _state_offsets.push_back(static_cast<int>(_state_clips.size()));
        for (const auto& s : layer.states) {
            int index = -1;
            if (s.clip) {
                // States sharing a clip share one entry. The index is taken before push_back,
                // which may invalidate the iterator; for a new clip it equals the old size, the
                // place the clip then gets.
                auto it = std::find(_clips.begin(), _clips.end(), s.clip.get());
                index = static_cast<int>(it - _clips.begin());
                if (it == _clips.end()) _clips.push_back(s.clip.get());
            }
            _state_clips.push_back(index);
        }
    }
    _binding.Bind(*transform(), _clips, gameObject()->name());
    // A layer touches only the bones its clips name.
    const int bones = _binding.boneCount();
    std::vector<std::uint8_t> used(bones);
    for (size_t l = 0; l < _controller->layers.size(); ++l) {
        std::fill(used.begin(), used.end(), std::uint8_t{0});
        for (size_t s = 0; s < _controller->layers[l].states.size(); ++s) {
            const int clip = _state_clips[_state_offsets[l] + s];
            if (clip < 0) continue;
            for (size_t k = 0; k < _clips[clip]->tracks.size(); ++k)
                if (int b = _binding.BoneOf(clip, static_cast<int>(k)); b >= 0) used[b] = 1;
        }
        _bone_offsets.push_back(static_cast<int>(_layer_bones.size()));
        for (int b = 0; b < bones; ++b)
            if (used[b]) _layer_bones.push_back(b);
    }
    // A closing offset, so that Evaluate can take entry l + 1 minus entry l as the bone count of
    // the last layer too.
    _bone_offsets.push_back(static_cast<int>(_layer_bones.size()));
    _pose.assign(bones, {});
    _layer_pose.assign(bones, {});
    _next_pose.assign(bones, {});
}

// Drops just the binding; states, times and parameters carry on, and the next Advance binds again.
void Animator::Rebind() {
    _binding = RigBinding();
}

void Animator::Evaluate() {
    // Each pose starts from the rest pose, so nothing builds up from the previous update and bones
    // no layer touches stay at rest.
    std::copy(_binding.rest().begin(), _binding.rest().end(), _pose.begin());
    for (size_t l = 0; l < _layers.size(); ++l) {
        const LayerState& ls = _layers[l];
        const float weight = l == 0 ? 1.0f : ls.weight;
        if (weight <= 0.0f) continue;
        const int* bones = _layer_bones.data() + _bone_offsets[l];
        const int count = _bone_offsets[l + 1] - _bone_offsets[l];
        const int* clips = _state_clips.data() + _state_offsets[l];
        // Bones the playing clip does not name keep what lies below the layer.
        for (int k = 0; k < count; ++k) _layer_pose[bones[k]] = _pose[bones[k]];
        if (int c = clips[ls.state]; c >= 0)
            _binding.Sample(c, *_clips[c], _clips[c]->WrapTime(ls.time), _layer_pose.data());
        if (ls.next >= 0) {
            // The destination is seeded from _pose as well, not from the source state's result, so
            // a bone it does not animate fades back to the layers below.
            for (int k = 0; k < count; ++k) _next_pose[bones[k]] = _pose[bones[k]];
            if (int c = clips[ls.next]; c >= 0)
                _binding.Sample(c, *_clips[c], _clips[c]->WrapTime(ls.next_time), _next_pose.data());
            // With a duration of 0.4 s and 0.1 s elapsed, t is 0.25, a quarter of the way to the
            // destination.
            const float t = std::clamp(ls.elapsed / ls.duration, 0.0f, 1.0f);
            for (int k = 0; k < count; ++k)
                _layer_pose[bones[k]] = Blend(_layer_pose[bones[k]], _next_pose[bones[k]], t);
        }
        if (weight >= 1.0f) {
            for (int k = 0; k < count; ++k) _pose[bones[k]] = _layer_pose[bones[k]];
        } else {
            for (int k = 0; k < count; ++k)
                _pose[bones[k]] = Blend(_pose[bones[k]], _layer_pose[bones[k]], weight);
        }
    }
    _binding.Write(_pose.data());
}

void Animator::Advance(float seconds) {
    if (!_controller || _layers.empty()) return;
    // The order of arguments matters: std::max returns its first one when the comparison fails, as
    // it does with NaN.
    Step(std::max(0.0f, seconds * speed));  // also turns NaN into 0
    // Must come before Evaluate, which relies on the tables and pose buffers sized here.
    if (!_binding.bound()) Bind();
    Evaluate();
}

void Animator::FixedUpdate() {
    if (updateMode == eAnimatorUpdateMode::AnimatePhysics) Advance(Time::deltaTime());  // the fixed step's
}

// FixedUpdate tests a different mode from these two, so an animator is not advanced by both
// callbacks.
void Animator::Update() {
    if (updateMode == eAnimatorUpdateMode::Normal) Advance(Time::deltaTime());
    if (updateMode == eAnimatorUpdateMode::UnscaledTime) Advance(Time::unscaledDeltaTime());
}

}  // namespace hd
