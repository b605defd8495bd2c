#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Result.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hd {

/// Keyframed local placement of the bones of a rig, authored as JSON (docs/anim.md). Immutable once
/// loaded and shared by every animator that plays it; sampling is safe from any thread.
class AnimationClip {
public:
    /// The keys of one bone: positions are interpolated linearly, rotations by normalised lerp on the
    /// shorter arc. Either list may be empty (that channel is left to what lies below).
    struct Track {
        std::string bone;  // path of names below the animated object ("Hips/Spine/Head")
        std::vector<float> position_times;
        std::vector<Vector3> positions;
        std::vector<float> rotation_times;
        std::vector<Quaternion> rotations;
    };

    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;
    std::vector<Track> tracks;

    /// Reads a clip file's text; errors read "source: /json/pointer: problem".
    static Result<AnimationClip> Parse(std::string_view text, std::string_view source_name);

    /// Clip time for `seconds` since the start: wrapped into [0, length) when looping, else clamped.
    float WrapTime(float seconds, bool looping) const;
    float WrapTime(float seconds) const { return WrapTime(seconds, loop); }
    /// A channel at clip time t (in [0, length]); before the first key the first, after the last the last.
    static Vector3 SamplePosition(const Track& track, float t);
    static Quaternion SampleRotation(const Track& track, float t);
};

/// Normalised lerp of two rotations along the shorter arc.
Quaternion Nlerp(Quaternion a, Quaternion b, float t);

}  // namespace hd
