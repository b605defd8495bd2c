/*
 * Plays the sounds of one clip kind on a fixed set of audio sources and drives their fades. The
 * state of a channel sits in parallel vectors under one index. A fade value above 0 is a fade-out
 * and is itself the volume factor, one below 0 is a fade-in with factor fade + 1, and 0 means no
 * fade. Play and Stop start or turn fades; UpdateFades has to be called regularly to move them on
 * and to stop a channel whose fade-out has ended.
 */
#include "framework/sound/SoundPlayer.h"

#include <algorithm>
#include <string>

#include "platform/app/EventLog.h"
#include "platform/core/Time.h"

namespace NUK {
namespace {
constexpr float kMaxFadeTime = 10.0f;

const char* KindName(eAudioClipType type) {
    switch (type) {
        case eAudioClipType::BGM:
            return "bgm";
        case eAudioClipType::SE:
            return "se";
        case eAudioClipType::Voice:
            return "voice";
        default:
            return "invalid";
    }
}
}  // namespace

// Sizes the per-channel vectors up front, so an index valid for _sources is valid for them too.
SoundPlayer::SoundPlayer(eAudioClipType type, int channel_count, float offset_volume, hd::GameObject* host)
    : _type(type),
      OFFSET_VOLUIME(offset_volume),
      _sounds(channel_count),
      _start_frames(channel_count, 0),
      _start_orders(channel_count, 0),
      _fade_rest_times(channel_count, 0.0f) {
    _sources.reserve(channel_count);
    for (int i = 0; i < channel_count; ++i) {
        auto* source = host->AddComponent<hd::AudioSource>();
        source->setPlayOnAwake(false);
        _sources.emplace_back(source);
    }
}

// The event depends on the clamped value: setting 1.5 while the volume is 1.0 emits nothing.
void SoundPlayer::setVolume(float volume) {
    const float before = _master_volume;
    _master_volume = std::clamp(volume, 0.0f, 1.0f);
    if (_master_volume != before)
        hd::EventLog::Emit("sound_volume", {{"kind", KindName(_type)}, {"volume", _master_volume}});
    for (size_t i = 0; i < _sources.size(); ++i) {
        hd::AudioSource* source = _sources[i].get();
        if (!source || !_sounds[i]) continue;
        // Keeps a running fade at its point: 0.25 and -0.75 both give factor 0.25, one on the way
        // down, the other on the way up.
        const float fade = _fade_rest_times[i];
        const float factor = fade > 0.0f ? fade : (fade < 0.0f ? fade + 1.0f : 1.0f);
        source->setVolume(factor * FullVolume(*_sounds[i]));
    }
}

void SoundPlayer::setFadeTime(float seconds) {
    _fade_time = std::clamp(seconds, 0.0f, kMaxFadeTime);
}

float SoundPlayer::FullVolume(const SoundData& sound) const {
    return _master_volume * OFFSET_VOLUIME * sound.volume;
}

// Takes the first channel that is idle, has a fade-in still at its start or, with is_single,
// already holds the clip. If there is none, it takes over the channel with the oldest start. The
// sound need not have gone through Add.
void SoundPlayer::Play(const std::shared_ptr<SoundData>& sound, bool is_loop, bool is_single, float delay,
                       bool is_fade) {
    if (!sound || !sound->isEnable()) return;
    const int count = channelCount();
    int chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i) {
        hd::AudioSource* source = _sources[i].get();
        if (!source) continue;
        if (is_single && source->clip() == sound->clip) {
            if (is_loop && source->loop() && source->isPlaying()) {
                // Already looping this clip: keep it, and turn a fade-out back into a fade-in.
                if (_fade_rest_times[i] > 0.0f) {
                    // Same loudness, other direction: 0.3 left of a fade-out becomes -0.7, whose
                    // factor is also 0.3, so the volume does not jump.
                    _fade_rest_times[i] -= 1.0f;
                    EmitPlay(*sound);
                }
                // Counts as a new start, so GetLastPlayId reports this channel and a takeover
                // reaches it later.
                _start_frames[i] = hd::Time::frameCount();
                _start_orders[i] = ++_play_count;
                return;
            }
            chosen = i;
        } else if (!source->isPlaying() || _fade_rest_times[i] == -1.0f) {
            chosen = i;
        }
    }
    if (chosen < 0) {
        for (int i = 0; i < count && chosen < 0; ++i)
            if (_sources[i] && _fade_rest_times[i] == -1.0f) chosen = i;
    }
    if (chosen < 0) {
        // Start frames 120, 95 and 130 choose channel 1; on equal frames the lowest index wins.
        for (int i = 0; i < count; ++i)
            if (_sources[i] && (chosen < 0 || _start_frames[i] < _start_frames[chosen])) chosen = i;
    }
    if (chosen < 0) return;

    hd::AudioSource* source = _sources[chosen].get();
    source->Stop();
    source->setTime(0.0f);
    source->setLoop(is_loop);
    source->setClip(sound->clip);
    _sounds[chosen] = sound;
    _start_frames[chosen] = hd::Time::frameCount();
    _start_orders[chosen] = ++_play_count;
    if (is_fade) {
        _fade_rest_times[chosen] = -1.0f;
        source->setVolume(0.0f);
    } else {
        _fade_rest_times[chosen] = 0.0f;
        source->setVolume(FullVolume(*sound));
    }
    if (delay > 0.0f)
        source->PlayDelayed(delay);
    else
        source->Play();
    EmitPlay(*sound);
}

void SoundPlayer::EmitPlay(const SoundData& sound) const {
    // The volume it is heard at once any fade-in is over: 0 while its kind is switched off.
    hd::EventLog::Emit("sound", {{"kind", KindName(_type)}, {"id", sound.id}, {"volume", FullVolume(sound)}});
}

// Leaves the entry in _sounds, so GetLastPlayId and GetLength still find a stopped sound until
// Play replaces it or Remove clears it.
void SoundPlayer::StopChannel(int index) {
    _fade_rest_times[index] = 0.0f;
    if (hd::AudioSource* source = _sources[index].get()) {
        source->setVolume(0.0f);
        source->Stop();
    }
}

// A faded stop turns a running fade-in around at its present loudness: -0.4 becomes 0.6, and the
// factor is 0.6 both times. Any negative id matches every channel.
void SoundPlayer::Stop(bool is_fade, int id) {
    for (int i = 0; i < channelCount(); ++i) {
        if (id >= 0 && (!_sounds[i] || _sounds[i]->id != id)) continue;
        if (!is_fade) {
            StopChannel(i);
            continue;
        }
        float& fade = _fade_rest_times[i];
        if (fade > 0.0f) continue;  // already fading out
        if (fade == -1.0f)
            StopChannel(i);  // a fade-in that has not been heard yet
        else
            fade = fade < 0.0f ? fade + 1.0f : 1.0f;
    }
}

// A whole fade covers a distance of 1: with a fade time of 2 seconds and a dt of 0.5, each call
// moves it by 0.25.
void SoundPlayer::UpdateFades(float dt) {
    for (int i = 0; i < channelCount(); ++i) {
        float& fade = _fade_rest_times[i];
        hd::AudioSource* source = _sources[i].get();
        if (!_sounds[i] || fade == 0.0f || !source) continue;
        const float full = FullVolume(*_sounds[i]);
        // With no fade time a fade has nothing to wait for: it completes now instead of hanging.
        const float step = _fade_time > 0.0f ? dt / _fade_time : 2.0f;
        if (fade > 0.0f) {
            fade -= step;
            // A fade of 0.1 less a step of 0.25 is -0.15, which would read as a fade-in;
            // StopChannel sets the entry back to 0.
            if (fade <= 0.0f)
                StopChannel(i);
            else
                source->setVolume(fade * full);
        } else {
            fade += step;
            if (fade >= 0.0f) {
                fade = 0.0f;
                source->setVolume(full);
            } else {
                source->setVolume((fade + 1.0f) * full);
            }
        }
    }
}

void SoundPlayer::Pause(bool is_paused) {
    for (auto& ref : _sources) {
        if (hd::AudioSource* source = ref.get()) {
            if (is_paused)
                source->Pause();
            else
                source->UnPause();
        }
    }
}

void SoundPlayer::SetPitch(float pitch, bool keep_time) {
    for (auto& ref : _sources) {
        hd::AudioSource* source = ref.get();
        if (!source) continue;
        source->setPitch(pitch);
        if (!keep_time && source->isPlaying()) source->setTime(0.0f);
    }
}

bool SoundPlayer::IsPlaying(int id) const {
    for (int i = 0; i < channelCount(); ++i) {
        const hd::AudioSource* source = _sources[i].get();
        if (_sounds[i] && _sounds[i]->id == id && source && source->isPlaying() &&
            _fade_rest_times[i] <= 0.0f)
            return true;
    }
    return false;
}

float SoundPlayer::GetProgress(int id) const {
    for (int i = 0; i < channelCount(); ++i)
        if (_sounds[i] && _sounds[i]->id == id && _sources[i]) return _sources[i]->time();
    return -1.0f;
}

float SoundPlayer::GetLength(int id) const {
    for (int i = 0; i < channelCount(); ++i)
        if (_sounds[i] && _sounds[i]->id == id && _sounds[i]->clip) return _sounds[i]->clip->length();
    return -1.0f;
}

// Compares frames first, then start orders: of two channels started in frame 100 with orders 7 and
// 8, the second wins.
int SoundPlayer::GetLastPlayId() const {
    int last = -1;
    for (int i = 0; i < channelCount(); ++i) {
        if (!_sounds[i]) continue;
        if (last < 0 || _start_frames[i] > _start_frames[last] ||
            (_start_frames[i] == _start_frames[last] && _start_orders[i] > _start_orders[last]))
            last = i;
    }
    return last < 0 ? -1 : _sounds[last]->id;
}

// An entry already under the id is kept and returned, so the result may be another object than the
// one passed in.
std::shared_ptr<SoundData> SoundPlayer::Add(const std::shared_ptr<SoundData>& sound) {
    if (!sound || !sound->isEnable()) return nullptr;
    auto [it, inserted] = _sound_list.try_emplace(sound->id, sound);
    return it->second;
}

// Looks in _sound_list only: a sound played without Add is not found and its channel plays on.
// Clearing the channels as well drops the player's last references to the sound.
bool SoundPlayer::Remove(int id) {
    auto it = _sound_list.find(id);
    if (it == _sound_list.end()) return false;
    for (int i = 0; i < channelCount(); ++i) {
        if (_sounds[i] && _sounds[i]->id == id) {
            StopChannel(i);
            _sounds[i].reset();
        }
    }
    _sound_list.erase(it);
    return true;
}

void SoundPlayer::RemoveAll() {
    while (!_sound_list.empty()) Remove(_sound_list.begin()->first);
}

std::shared_ptr<SoundData> SoundPlayer::Find(int id) const {
    auto it = _sound_list.find(id);
    return it == _sound_list.end() ? nullptr : it->second;
}

}  // namespace NUK
