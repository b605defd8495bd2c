#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/io/Result.h"

namespace hd {

/// The state machine an Animator runs, authored as JSON (docs/anim.md): parameters, layers with
/// weights, states with a clip and a speed, and transitions on triggers or exit times. Immutable
/// once loaded and shared by every animator that uses it.
class AnimatorController {
public:
    enum class eParameterType { Float, Trigger };
    struct Parameter {
        std::string name;
        int hash = 0;  // AnimationHash of the name
        eParameterType type = eParameterType::Trigger;
        float default_value = 0.0f;
    };
    struct State {
        std::string name;
        int short_hash = 0;                         // hash of the name
        int full_hash = 0;                          // hash of "<layer name>.<name>"
        std::shared_ptr<const AnimationClip> clip;  // null: the state holds the pose below it
        float speed = 1.0f;
        int speed_parameter = -1;  // index of a float parameter multiplying the speed, or -1
        float length() const { return clip ? clip->length : 1.0f; }
    };
    static constexpr int kAnyState = -1;
    struct Transition {
        int from = kAnyState;  // state index, or kAnyState
        int to = 0;
        int trigger = -1;         // index of the trigger parameter it waits for and consumes, or -1
        float exit_time = -1.0f;  // normalised time of the source state it waits for, or -1
        float duration = 0.1f;    // seconds of cross-fade
        float offset = 0.0f;      // normalised time the destination starts at
        bool can_transition_to_self = true;  // any-state transitions only
    };
    struct Layer {
        std::string name;
        float default_weight = 1.0f;
        int default_state = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;  // any-state ones first, then in file order
    };

    std::string source;  // the file it came from, for messages
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    /// Loads the clip a state names, by asset path.
    using ClipResolver = std::function<Result<std::shared_ptr<const AnimationClip>>(std::string_view path)>;

    /// Reads a controller file's text; errors read "source: /json/pointer: problem". A clip that
    /// cannot be loaded is logged with its place and leaves its state without a clip.
    static Result<AnimatorController> Parse(std::string_view text, std::string_view source_name,
                                            const ClipResolver& clips);

    /// Index of the parameter with this name hash, or -1.
    int FindParameter(int hash) const;
    /// Index of the layer with this name, or -1.
    int FindLayer(std::string_view name) const;
    /// Index of the state in a layer by short-name or full-path hash, or -1.
    int FindState(int layer, int hash) const;
};

}  // namespace hd
