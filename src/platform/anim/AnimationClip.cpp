/*
 * Builds keyframe clips from JSON and samples them at a point in time. Build checks the document
 * while filling the tracks, and sampling relies on what it established: a length above 0, strictly
 * rising key times and one value per time. In playback, WrapTime turns elapsed seconds into clip
 * time, then the two Sample functions use Segment to find the surrounding keys and blend them. A
 * channel with no keys must not be sampled, because Segment reads the first time unconditionally.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationJson.h"

namespace hd {
namespace {

using anim_json::FormatError;
using anim_json::Json;
using anim_json::Node;

// Keys [[time, value], ...] with times rising inside [0, length].
template <class V, class ReadValue>
void ReadKeys(const Node& track, std::string_view key, float length, std::vector<float>& times,
              std::vector<V>& values, ReadValue read_value) {
    // A missing channel leaves both lists empty, which Build accepts as long as the bone's other
    // channel has keys.
    if (!track.Has(key)) return;
    const Json& keys = track.Array(key);
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = track.ChildPath(key, i);
        if (!keys[i].is_array() || keys[i].size() != 2) throw FormatError(at, "expected a key [time, value]");
        const float t = anim_json::ReadFloat(keys[i][0], at + "/0");
        if (t < 0.0f || t > length)
            throw FormatError(at + "/0", "key times lie between 0 and the clip's length");
        // Equal times are refused as well as falling ones: two keys at the same time would give
        // Segment a zero divisor.
        if (!times.empty() && t <= times.back()) throw FormatError(at + "/0", "key times must increase");
        times.push_back(t);
        values.push_back(read_value(keys[i][1], at + "/1"));
    }
}

AnimationClip Build(const Json& doc) {
    Node root(doc, "", {"name", "length", "loop", "tracks"});
    AnimationClip clip;
    clip.name = root.String("name");
    // The clip's length already holds a default of 1, so a missing key has to be caught through
    // Read's result.
    if (!root.Read("length", clip.length)) root.Fail("length", "is required");
    // WrapTime divides by the length through fmod, so zero must never get past this point.
    if (!(clip.length > 0.0f)) root.Fail("length", "must be above 0 seconds");
    root.Read("loop", clip.loop);
    const Json& tracks = root.Array("tracks");
    for (size_t i = 0; i < tracks.size(); ++i) {
        Node t(tracks[i], root.ChildPath("tracks", i), {"bone", "position", "rotation"});
        AnimationClip::Track track;
        track.bone = t.String("bone");
        if (track.bone.empty()) t.Fail("bone", "names no bone");
        for (const auto& other : clip.tracks)
            if (other.bone == track.bone) t.Fail("bone", "\"" + track.bone + "\" has a track already");
        ReadKeys(t, "position", clip.length, track.position_times, track.positions, anim_json::ReadVector3);
        ReadKeys(t, "rotation", clip.length, track.rotation_times, track.rotations, anim_json::ReadRotation);
        if (track.positions.empty() && track.rotations.empty()) t.Fail("bone", "the track has no keys");
        clip.tracks.push_back(std::move(track));
    }
    return clip;
}

// Index of the last key at or before t, and the fraction towards the next one.
size_t Segment(const std::vector<float>& times, float t, float& fraction) {
    fraction = 0.0f;
    if (!(t > times.front())) return 0;  // also NaN (a clock run to infinity)
    if (t >= times.back()) return times.size() - 1;
    // The early returns above leave t strictly between the first and last key, so hi is at least 1
    // and still a valid index. With times 0, 0.5 and 2 and t = 0.8, hi is 2, lo is 1 and the
    // fraction is 0.3 / 1.5 = 0.2.
    const size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const size_t lo = hi - 1;
    fraction = (t - times[lo]) / (times[hi] - times[lo]);
    return lo;
}

}  // namespace

// A quaternion and its negative are the same rotation, so when the dot product is negative the
// weight of b is negated, which keeps the blend on the shorter arc. The weighted sum is then
// scaled back to unit length.
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    const float s = Quaternion::Dot(a, b) < 0.0f ? -t : t;
    const float r = 1.0f - t;
    Quaternion q{a.x * r + b.x * s, a.y * r + b.y * s, a.z * r + b.z * s, a.w * r + b.w * s};
    const float len2 = Quaternion::Dot(q, q);
    // A sum this close to zero cannot be normalised, so a is returned unchanged.
    if (len2 < 1e-12f) return a;
    const float inv = 1.0f / std::sqrt(len2);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

Result<AnimationClip> AnimationClip::Parse(std::string_view text, std::string_view source_name) {
    return anim_json::ParseFile<AnimationClip>(text, source_name, Build);
}

float AnimationClip::WrapTime(float seconds, bool looping) const {
    // With a length of 2, looping maps 5 s to 1 s. fmod keeps the sign of its input, so -0.5 s
    // stays negative and has the length added, giving 1.5 s. Without looping, 5 s is held at 2 s.
    if (!looping) return std::clamp(seconds, 0.0f, length);
    float t = std::fmod(seconds, length);
    if (t < 0.0f) t += length;
    return t;
}

Vector3 AnimationClip::SamplePosition(const Track& track, float t) {
    float f;
    const size_t i = Segment(track.position_times, t, f);
    // The fraction is 0 on or before the first key and from the last key on. Returning here keeps
    // the read of key i + 1 from running past the end of the list.
    if (f <= 0.0f) return track.positions[i];
    const Vector3 a = track.positions[i], b = track.positions[i + 1];
    return a + (b - a) * f;
}

Quaternion AnimationClip::SampleRotation(const Track& track, float t) {
    float f;
    const size_t i = Segment(track.rotation_times, t, f);
    // As with positions, this also guards the access to the next key.
    if (f <= 0.0f) return track.rotations[i];
    return Nlerp(track.rotations[i], track.rotations[i + 1], f);
}

}  // namespace hd
