/*
 * Turns a controller's JSON into the parameter, layer, state and transition lists an animator runs
 * on, and looks entries up in them. Parsing goes from parameters to layers, and within a layer
 * from states to the default state and transitions, because each stage resolves names against what
 * was read before it. Names become indices and hashes here, so playback compares no strings. A
 * broken rule is reported through Node::Fail with the key at fault, whereas a clip that cannot be
 * loaded is logged and parsing goes on.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/AnimationHash.h"
#include "platform/anim/AnimationJson.h"
#include "platform/core/Log.h"

namespace hd {
namespace {

using anim_json::FormatError;
using anim_json::Json;
using anim_json::Node;

// Reserved: ReadStates refuses it as a state name, so in a transition's "from" it can have one
// meaning.
constexpr std::string_view kAnyStateName = "Any State";
constexpr std::string_view kBaseLayerName = "Base Layer";

int FindStateByName(const AnimatorController::Layer& layer, std::string_view name) {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Resolves a parameter name held under `key` to its index. A name of the wrong type fails just
// like an unknown one, so the index can be used with the matching value list.
int ParameterOfType(const AnimatorController& c, const Node& node, std::string_view key,
                    AnimatorController::eParameterType type) {
    const std::string name = node.String(key);
    const int index = c.FindParameter(AnimationHash::StringToHash(name));
    if (index < 0 || c.parameters[index].type != type)
        node.Fail(key, "\"" + name + "\" is no " +
                           (type == AnimatorController::eParameterType::Float ? "float" : "trigger") +
                           " parameter");
    return index;
}

void ReadParameters(AnimatorController& c, const Node& root) {
    if (!root.Has("parameters")) return;
    const Json& list = root.Array("parameters");
    for (size_t i = 0; i < list.size(); ++i) {
        Node p(list[i], root.ChildPath("parameters", i), {"name", "type", "default"});
        AnimatorController::Parameter param;
        param.name = p.String("name");
        param.hash = AnimationHash::StringToHash(param.name);
        // Compares hashes, as the lookups at run time do, so two different names with the same
        // hash are refused here as well.
        if (c.FindParameter(param.hash) >= 0) p.Fail("name", "\"" + param.name + "\" is declared twice");
        const std::string type = p.String("type");
        if (type == "Float") {
            param.type = AnimatorController::eParameterType::Float;
            p.Read("default", param.default_value);
        } else if (type == "Trigger") {
            param.type = AnimatorController::eParameterType::Trigger;
            if (p.Has("default")) p.Fail("default", "a trigger has no default");
        } else {
            p.Fail("type", "unknown value \"" + type + "\" (expected one of Float, Trigger)");
        }
        c.parameters.push_back(std::move(param));
    }
}

// States are appended in file order, and their positions are the indices that transitions and the
// default state refer to. The layer's name has to be set beforehand, since it goes into the full
// hash.
void ReadStates(AnimatorController& c, AnimatorController::Layer& layer, const Node& node,
                const AnimatorController::ClipResolver& clips) {
    const Json& list = node.Array("states");
    if (list.empty()) node.Fail("states", "a layer needs at least one state");
    for (size_t i = 0; i < list.size(); ++i) {
        Node s(list[i], node.ChildPath("states", i), {"name", "clip", "speed", "speedParameter"});
        AnimatorController::State state;
        state.name = s.String("name");
        // The dot separates layer and state in a full path, so a state called "Base Layer.Idle"
        // could be mistaken for "Idle" in the base layer.
        if (state.name.empty() || state.name == kAnyStateName || state.name.find('.') != std::string::npos)
            s.Fail("name", "a state name is not empty, holds no '.' and is not \"Any State\"");
        if (FindStateByName(layer, state.name) >= 0)
            s.Fail("name", "\"" + state.name + "\" is declared twice");
        state.short_hash = AnimationHash::StringToHash(state.name);
        state.full_hash = AnimationHash::StringToHash(layer.name + "." + state.name);
        s.Read("speed", state.speed);
        if (s.Has("speedParameter"))
            state.speed_parameter =
                ParameterOfType(c, s, "speedParameter", AnimatorController::eParameterType::Float);
        std::string clip_path;
        if (s.Read("clip", clip_path)) {
            // A failed load leaves the clip null. The state then has a length of 1 s, so at speed
            // 1 an exit time of 0.5 is reached after half a second.
            auto clip = clips(clip_path);
            if (clip)
                state.clip = clip.value();
            else  // the state still runs, holding the pose below it
                Log::Error("anim", "{}: {}/clip: {}", c.source, s.path(), clip.error());
        }
        layer.states.push_back(std::move(state));
    }
}

AnimatorController::Transition ReadTransition(const AnimatorController& c,
                                              const AnimatorController::Layer& layer, const Node& t) {
    AnimatorController::Transition tr;
    const std::string from = t.String("from");
    // For any other name the lookup result must be checked at once: "not found" is -1, the same
    // value as kAnyState, and a misspelt state would otherwise act as any state.
    if (from != kAnyStateName) {
        tr.from = FindStateByName(layer, from);
        if (tr.from < 0) t.Fail("from", "no state \"" + from + "\" in this layer");
    }
    const std::string to = t.String("to");
    tr.to = FindStateByName(layer, to);
    if (tr.to < 0) t.Fail("to", "no state \"" + to + "\" in this layer");
    if (t.Has("trigger"))
        tr.trigger = ParameterOfType(c, t, "trigger", AnimatorController::eParameterType::Trigger);
    if (t.Read("exitTime", tr.exit_time)) {
        if (tr.exit_time < 0.0f) t.Fail("exitTime", "must be 0 or more");
        // Depends on `from` having been resolved above, as does the canTransitionToSelf check
        // below.
        if (tr.from == AnimatorController::kAnyState)
            t.Fail("exitTime", "a transition from any state has no exit time");
    }
    // Both fields are still at their negative defaults here if the file gave neither. Such a
    // transition would have nothing to wait for and would fire as soon as TakeTransition reached
    // it.
    if (tr.trigger < 0 && tr.exit_time < 0.0f) t.Fail("to", "a transition needs a trigger or an exit time");
    if (t.Read("duration", tr.duration) && tr.duration < 0.0f)
        t.Fail("duration", "must be 0 or more seconds");
    // A fraction of the destination's length: 0.25 into a 2 s clip starts it at 0.5 s.
    if (t.Read("offset", tr.offset) && (tr.offset < 0.0f || tr.offset > 1.0f))
        t.Fail("offset", "lies in [0, 1]");
    if (t.Read("canTransitionToSelf", tr.can_transition_to_self) && tr.from != AnimatorController::kAnyState)
        t.Fail("canTransitionToSelf", "only for transitions from any state");
    return tr;
}

void ReadLayers(AnimatorController& c, const Node& root, const AnimatorController::ClipResolver& clips) {
    const Json& list = root.Array("layers");
    if (list.empty()) root.Fail("layers", "a controller needs at least one layer");
    for (size_t i = 0; i < list.size(); ++i) {
        Node l(list[i], root.ChildPath("layers", i),
               {"name", "weight", "defaultState", "states", "transitions"});
        AnimatorController::Layer layer;
        if (!l.Read("name", layer.name)) {
            if (i != 0) l.Fail("name", "is required (only the base layer is named for you)");
            layer.name = kBaseLayerName;
        }
        // c.layers holds just the layers before this one, which is appended at the end of the
        // loop, so it cannot clash with itself.
        if (c.FindLayer(layer.name) >= 0) l.Fail("name", "\"" + layer.name + "\" is declared twice");
        if (l.Read("weight", layer.default_weight) &&
            (layer.default_weight < 0.0f || layer.default_weight > 1.0f))
            l.Fail("weight", "lies in [0, 1]");
        // Has to precede the default state and the transitions, which look up state names in this
        // layer.
        ReadStates(c, layer, l, clips);
        std::string first;
        // Without this key default_state stays 0, the first state listed.
        if (l.Read("defaultState", first)) {
            layer.default_state = FindStateByName(layer, first);
            if (layer.default_state < 0) l.Fail("defaultState", "no state \"" + first + "\" in this layer");
        }
        if (l.Has("transitions")) {
            const Json& ts = l.Array("transitions");
            // Any-state transitions go straight into the layer while the others wait here and are
            // appended after the loop. A file order of Idle, any, Run, any thus becomes any, any,
            // Idle, Run, with file order kept inside both groups; TakeTransition takes the first
            // match, so this order is the priority.
            std::vector<AnimatorController::Transition> from_states;
            for (size_t k = 0; k < ts.size(); ++k) {
                Node t(ts[k], l.ChildPath("transitions", k),
                       {"from", "to", "trigger", "exitTime", "duration", "offset", "canTransitionToSelf"});
                auto tr = ReadTransition(c, layer, t);
                (tr.from == AnimatorController::kAnyState ? layer.transitions : from_states).push_back(tr);
            }
            layer.transitions.insert(layer.transitions.end(), from_states.begin(), from_states.end());
        }
        c.layers.push_back(std::move(layer));
    }
}

}  // namespace

Result<AnimatorController> AnimatorController::Parse(std::string_view text, std::string_view source_name,
                                                     const ClipResolver& clips) {
    return anim_json::ParseFile<AnimatorController>(text, source_name, [&](const Json& doc) {
        Node root(doc, "", {"parameters", "layers"});
        AnimatorController c;
        // Set before the layers are read, because ReadStates names the source when it logs a clip
        // that failed to load.
        c.source = std::string(source_name);
        ReadParameters(c, root);
        ReadLayers(c, root, clips);
        return c;
    });
}

int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// Accepts any layer number, giving -1 when it is out of range, so Animator::Play can pass its
// argument unchecked. Either hash form matches.
int AnimatorController::FindState(int layer, int hash) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].short_hash == hash || states[i].full_hash == hash) return static_cast<int>(i);
    return -1;
}

}  // namespace hd
