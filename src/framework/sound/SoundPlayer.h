#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/sound/SoundData.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace NUK {

/// The playback channels of one clip kind, with the kind's master volume and linear fades.
class SoundPlayer {
public:
    /// `channel_count` sources are attached to `host`, none of them playing by itself.
    SoundPlayer(eAudioClipType type, int channel_count, float offset_volume, hd::GameObject* host);

    eAudioClipType type() const { return _type; }
    int channelCount() const { return static_cast<int>(_sources.size()); }

    /// Master volume in [0, 1]; setting it updates every channel at once (a change is a
    /// `sound_volume` event).
    float volume() const { return _master_volume; }
    void setVolume(float volume);
    /// Seconds a fade lasts, in [0, 10].
    float fadeTime() const { return _fade_time; }
    void setFadeTime(float seconds);

    /// Plays on a free channel, or the one the choice rule frees (see the .cpp); each start, and a
    /// fading-out loop taken back, is a `sound` event.
    void Play(const std::shared_ptr<SoundData>& sound, bool is_loop, bool is_single, float delay,
              bool is_fade);
    /// Every channel, or those holding `id` (-1: all); a fade leaves the channel to the fade update.
    void Stop(bool is_fade, int id = -1);
    /// Moves the fades on by `dt` seconds of real time.
    void UpdateFades(float dt);
    void Pause(bool is_paused);
    void SetPitch(float pitch, bool keep_time);

    /// A channel holds the id, is playing and is not fading out.
    bool IsPlaying(int id) const;
    /// Playback time of the first channel holding the id, -1 if none does.
    float GetProgress(int id) const;
    float GetLength(int id) const;
    /// The id on the channel started last, -1 if none.
    int GetLastPlayId() const;

    /// The sound added, or the one already there under its id.
    std::shared_ptr<SoundData> Add(const std::shared_ptr<SoundData>& sound);
    /// Removes the id (stopping the channels playing it); false if it was not there.
    bool Remove(int id);
    void RemoveAll();
    std::shared_ptr<SoundData> Find(int id) const;
    const std::map<int, std::shared_ptr<SoundData>>& soundList() const { return _sound_list; }

    // Channel state, for tests and diagnostics.
    hd::AudioSource* channel(int index) const { return _sources[index].get(); }
    float fadeRestTime(int index) const { return _fade_rest_times[index]; }
    const std::shared_ptr<SoundData>& channelSound(int index) const { return _sounds[index]; }

private:
    float FullVolume(const SoundData& sound) const;
    void EmitPlay(const SoundData& sound) const;
    void StopChannel(int index);

    eAudioClipType _type;
    float OFFSET_VOLUIME;
    float _fade_time = 1.0f;
    float _master_volume = 1.0f;
    std::vector<hd::Ref<hd::AudioSource>> _sources;
    std::vector<std::shared_ptr<SoundData>> _sounds;
    std::vector<int64_t> _start_frames;
    std::vector<uint64_t> _start_orders;  // breaks ties between channels started in one frame
    std::vector<float> _fade_rest_times;
    std::map<int, std::shared_ptr<SoundData>> _sound_list;
    uint64_t _play_count = 0;
};

}  // namespace NUK
