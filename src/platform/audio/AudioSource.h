#pragma once
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

namespace hd {

/// Plays one clip at a time through the engine's AudioSystem. Playback state is the main thread's
/// view: Play makes isPlaying true at once, and the mixer's reports (read at each frame's start)
/// move the playback time on and end a non-looping play.
class AudioSource final : public ComponentT<AudioSource> {
public:
    AudioSource() = default;
    /// Copies the settings, not the playback.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return _clip; }
    /// Changing the clip stops the current play.
    void setClip(std::shared_ptr<const AudioClip> clip);
    float volume() const { return _volume; }
    /// Clamped to [0, 1].
    void setVolume(float volume);
    float pitch() const { return _pitch; }
    /// Playback speed factor, clamped to [0, 3].
    void setPitch(float pitch);
    bool loop() const { return _loop; }
    void setLoop(bool loop);
    /// Whether the clip starts when the component wakes.
    bool playOnAwake() const { return _play_on_awake; }
    void setPlayOnAwake(bool value) { _play_on_awake = value; }

    /// Playing (also while waiting out a delay) and not paused.
    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _playing && _paused; }
    /// Playback position in seconds of the clip.
    float time() const;
    /// Moves the position; while stopped it is where the next Play starts.
    void setTime(float seconds);

    /// Starts the clip from the current position (from the start when already playing).
    void Play();
    /// Starts the clip after `delay` seconds of real time.
    void PlayDelayed(float delay);
    /// Stops and rewinds.
    void Stop();
    void Pause();
    void UnPause();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void Sync(const AudioMixer::Report& report);
    void DetachFromSystem() { _voice = -1; }
    void Begin(double from, double delay);
    void PostParams();
    AudioMixer::Command MakeCommand(AudioMixer::Command::eKind kind) const;

    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1.0f, _pitch = 1.0f;
    bool _loop = false, _play_on_awake = true;

    int _voice = -1;
    uint32_t _generation = 0;
    bool _playing = false, _paused = false;
    double _time = 0.0;  // last reported position, or where the play starts
};

}  // namespace hd
