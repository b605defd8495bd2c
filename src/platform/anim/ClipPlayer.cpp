/*
 * Keeps a list of clips and steps the current one through a single routine, Advance, which the
 * frame callbacks and Play both use. The current clip is an index into the list, with -1 for none.
 * Bones are resolved lazily on the first advance, so clips can be added before the rig is
 * searched.
 */
#include "platform/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace hd {

void ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    _clips.push_back(std::move(clip));
    // The binding numbers clips by their place in the list it was built from, so a longer list
    // needs a new one; the next Advance builds it.
    _binding = RigBinding();
}

int ClipPlayer::Find(std::string_view name) const {
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i]->name == name) return static_cast<int>(i);
    return -1;
}

bool ClipPlayer::Play() {
    if (_clips.empty()) {
        Log::Warning("anim", "{}: no clip to play", gameObject() ? gameObject()->name() : "clip player");
        return false;
    }
    return Play(_clips.front()->name);
}

bool ClipPlayer::Play(std::string_view name) {
    const int i = Find(name);
    return Play(name, i >= 0 && _clips[i]->loop);
}

bool ClipPlayer::Play(std::string_view name, bool loop) {
    const int i = Find(name);
    if (i < 0) {
        Log::Warning("anim", "{}: no clip \"{}\" to play",
                     gameObject() ? gameObject()->name() : "clip player", name);
        return false;
    }
    _playing = i;
    _loop = loop;
    _finished = false;
    _time = 0.0f;
    // A step of zero seconds puts the first pose on the bones at once instead of a frame later.
    Advance(0.0f);
    return true;
}

void ClipPlayer::Stop() {
    _playing = -1;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    return _playing >= 0 && _clips[_playing]->name == name;
}

void ClipPlayer::Advance(float seconds) {
    if (_playing < 0 || !gameObject()) return;
    if (!_binding.bound()) {
        std::vector<const AnimationClip*> clips;
        for (const auto& c : _clips) clips.push_back(c.get());
        _binding.Bind(*transform(), clips, gameObject()->name());
    }
    const AnimationClip& clip = *_clips[_playing];
    _time += seconds * speed;
    _binding.Apply(_playing, clip, clip.WrapTime(_time, _loop));
    // Tested on the unwrapped time and after the pose is written, so the last pose stays on the
    // bones. With length 2 and speed 2, the clip finishes after 1 second.
    if (!_loop && (_time >= clip.length || _time < 0.0f)) {
        _playing = -1;
        _finished = true;
    }
}

void ClipPlayer::Start() {
    if (!playOnStart.empty()) Play(playOnStart);
}

void ClipPlayer::FixedUpdate() {
    if (updateMode == eAnimatorUpdateMode::AnimatePhysics) Advance(Time::deltaTime());  // the fixed step's
}

void ClipPlayer::Update() {
    if (updateMode == eAnimatorUpdateMode::Normal) Advance(Time::deltaTime());
    if (updateMode == eAnimatorUpdateMode::UnscaledTime) Advance(Time::unscaledDeltaTime());
}

}  // namespace hd
