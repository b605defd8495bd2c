/*
 * Turns the bone names in a set of clips into indices once, then uses those indices to play the
 * clips. Bind fills flat tables that the other methods read, so it must run first, and each later
 * call must pass a clip with the index it had there. Sample fills a pose array for Write to put on
 * the bones, while Apply skips the array.
 */
#include "platform/anim/RigBinding.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hd {
Transform* RigBinding::FindBone(Transform& root, std::string_view bone) {
    if (Transform* t = root.Find(bone)) return t;
    return bone.find('/') == std::string_view::npos ? root.FindDescendant(bone) : nullptr;
}

void RigBinding::Bind(Transform& root, const std::vector<const AnimationClip*>& clips,
                      std::string_view owner) {
    *this = RigBinding();
    _bound = true;
    std::vector<Transform*> found;
    for (const AnimationClip* clip : clips) {
        // Tracks of all clips lie end to end in one table. Clips with 3 and 2 tracks get offsets 0
        // and 3, so track 1 of clip 1 is entry 4.
        _clip_offsets.push_back(static_cast<int>(_track_bones.size()));
        for (const auto& track : clip->tracks) {
            Transform* t = FindBone(root, track.bone);
            int index = -1;
            if (t) {
                // Tracks that reach the same bone, in one clip or several, share one index and
                // thus one pose entry.
                for (size_t i = 0; i < found.size() && index < 0; ++i)
                    if (found[i] == t) index = static_cast<int>(i);
                if (index < 0) {
                    index = static_cast<int>(found.size());
                    found.push_back(t);
                }
            } else {
                Log::Warning("anim", "{}: clip \"{}\" animates bone \"{}\", which the rig lacks", owner,
                             clip->name, track.bone);
            }
            // A missing bone still takes an entry, -1, or the tracks after it would read the wrong
            // bones.
            _track_bones.push_back(index);
        }
    }
    for (Transform* t : found) {
        _bones.emplace_back(t);
        _rest.push_back({t->localPosition(), t->localRotation()});
    }
}

void RigBinding::Sample(int index, const AnimationClip& clip, float t, BonePose* pose) const {
    const int offset = _clip_offsets[index];
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        const int bone = _track_bones[offset + k];
        if (bone < 0) continue;
        const auto& track = clip.tracks[k];
        // A channel without keys leaves its pose entry as it was, so the caller fills `pose`
        // beforehand, for instance from rest().
        if (!track.positions.empty()) pose[bone].position = AnimationClip::SamplePosition(track, t);
        if (!track.rotations.empty()) pose[bone].rotation = AnimationClip::SampleRotation(track, t);
    }
}

void RigBinding::Apply(int index, const AnimationClip& clip, float t) const {
    const int offset = _clip_offsets[index];
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        const int bone = _track_bones[offset + k];
        Transform* b = bone < 0 ? nullptr : _bones[bone].get();
        if (!b) continue;
        const auto& track = clip.tracks[k];
        if (!track.positions.empty()) b->setLocalPosition(AnimationClip::SamplePosition(track, t));
        if (!track.rotations.empty()) b->setLocalRotation(AnimationClip::SampleRotation(track, t));
    }
}

void RigBinding::Write(const BonePose* pose) const {
    for (size_t i = 0; i < _bones.size(); ++i) {
        Transform* b = _bones[i].get();
        if (!b) continue;  // a bone destroyed after binding
        b->setLocalPosition(pose[i].position);
        b->setLocalRotation(pose[i].rotation);
    }
}

}  // namespace hd
