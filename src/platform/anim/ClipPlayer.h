#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorUpdateMode.h"
#include "platform/anim/RigBinding.h"
#include "platform/core/Component.h"

namespace hd {

/// Plays one clip at a time on the bones below its object, without a state machine (props: the
/// helicopter's rotor, a logo, the start count). Only the bones the clip names are written.
/// Main-thread only.
class ClipPlayer final : public ComponentT<ClipPlayer> {
public:
    /// Makes a clip playable by its name.
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return _clips; }

    /// Starts its first clip (the default one) from its beginning, looping as the clip says; false
    /// (logged) if it has none.
    bool Play();
    /// Starts a clip from its beginning, looping as the clip says or as asked; false (logged) if
    /// there is no clip of that name.
    bool Play(std::string_view name);
    bool Play(std::string_view name, bool loop);
    /// Stops where it is; the bones keep their pose.
    void Stop();
    bool isPlaying() const { return _playing >= 0; }
    bool IsPlaying(std::string_view name) const;
    /// A clip played once has reached its end (until the next Play).
    bool isFinished() const { return _finished; }
    /// Seconds since the clip started (times the speed).
    float time() const { return _time; }

    float speed = 1.0f;
    eAnimatorUpdateMode updateMode = eAnimatorUpdateMode::Normal;
    /// Played when the object starts, if not empty.
    std::string playOnStart;

    /// Advances the playing clip by `seconds` (times the speed) and writes its bones.
    void Advance(float seconds);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    int Find(std::string_view name) const;
    std::vector<std::shared_ptr<const AnimationClip>> _clips;
    RigBinding _binding;
    int _playing = -1;
    bool _loop = false;
    bool _finished = false;
    float _time = 0.0f;
};

}  // namespace hd
