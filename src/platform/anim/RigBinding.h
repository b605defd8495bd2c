#pragma once
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hd {

/// Local placement of one bone.
struct BonePose {
    Vector3 position;
    Quaternion rotation;
};

/// Blends two poses: positions linearly, rotations by normalised lerp.
inline BonePose Blend(const BonePose& a, const BonePose& b, float t) {
    return {a.position + (b.position - a.position) * t, Nlerp(a.rotation, b.rotation, t)};
}

/// The bones a set of clips animates, resolved once under a root: each clip track knows its bone
/// index, so sampling does no name lookups. A copy is unbound (a clone binds to its own bones).
/// Main-thread only.
class RigBinding {
public:
    RigBinding() = default;
    RigBinding(const RigBinding&) {}
    RigBinding& operator=(const RigBinding&) {
        *this = RigBinding();
        return *this;
    }
    RigBinding(RigBinding&&) = default;
    RigBinding& operator=(RigBinding&&) = default;

    /// Resolves every track's bone: a path of names below `root`, or else the first descendant of
    /// that name. Bones that are missing are logged once, naming `owner`, and left unanimated.
    void Bind(Transform& root, const std::vector<const AnimationClip*>& clips, std::string_view owner);
    /// The bone a clip track names, as Bind finds it: a path below `root`, else (for a plain name)
    /// the first descendant so named; null when the rig lacks it.
    static Transform* FindBone(Transform& root, std::string_view bone);
    bool bound() const { return _bound; }
    int boneCount() const { return static_cast<int>(_bones.size()); }
    /// Bone index of track `track` of clip `clip` (indices as passed to Bind), or -1.
    int BoneOf(int clip, int track) const { return _track_bones[_clip_offsets[clip] + track]; }
    /// The placement the bones had when bound.
    const std::vector<BonePose>& rest() const { return _rest; }

    /// Writes the channels clip `index` has at clip time t into `pose` (one entry per bone).
    void Sample(int index, const AnimationClip& clip, float t, BonePose* pose) const;
    /// Writes the channels clip `index` has at clip time t straight to the bones.
    void Apply(int index, const AnimationClip& clip, float t) const;
    /// Sets every bone's local placement from `pose`.
    void Write(const BonePose* pose) const;

private:
    bool _bound = false;
    std::vector<Ref<Transform>> _bones;
    std::vector<BonePose> _rest;
    std::vector<int> _clip_offsets;
    std::vector<int> _track_bones;
};

}  // namespace hd
