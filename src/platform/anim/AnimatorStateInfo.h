#pragma once
#include <string_view>

namespace hd {

/// What one animator layer plays, as GetCurrentAnimatorStateInfo and GetNextAnimatorStateInfo report it.
struct AnimatorStateInfo {
    int fullPathHash = 0;   // hash of "<layer name>.<state>", e.g. "Base Layer.Idle"
    int shortNameHash = 0;  // hash of "<state>"
    /// Time in the state over its length: 0 at entry, 1 after one length, 2.5 halfway through a
    /// third loop; it keeps growing past 1 for clips that play once.
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of the state's clip (1 for a state without one)
    float speed = 1.0f;   // the state's speed times its speed parameter
    bool loop = false;
    /// Whether `name` is the state's full path or its short name.
    bool IsName(std::string_view name) const;
};

}  // namespace hd
