/*
 * Keeps the main thread's picture of one play and turns changes to it into mixer commands. Begin
 * takes a voice on first use, gives the play a new generation and posts a Start; setters and
 * pauses post Params while it plays. Reports come back through Sync, which accepts only those of
 * the current generation. The voice is kept between plays and given back on destruction.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"

namespace hd {

AudioSource::AudioSource(const AudioSource& other)
    : ComponentT<AudioSource>(other),
      _clip(other._clip),
      _volume(other._volume),
      _pitch(other._pitch),
      _loop(other._loop),
      _play_on_awake(other._play_on_awake) {}

AudioSource::~AudioSource() {
    if (_voice >= 0)
        if (AudioSystem* audio = AudioSystem::current()) audio->ReleaseVoice(_voice);
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == _clip) return;
    // Must run before the swap; it also rewinds, so the new clip starts from 0.
    Stop();
    _clip = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == _volume) return;
    _volume = volume;
    PostParams();
}

void AudioSource::setPitch(float pitch) {
    pitch = std::clamp(pitch, 0.0f, 3.0f);
    if (pitch == _pitch) return;
    _pitch = pitch;
    PostParams();
}

void AudioSource::setLoop(bool loop) {
    if (loop == _loop) return;
    _loop = loop;
    PostParams();
}

float AudioSource::time() const {
    return static_cast<float>(_time);
}

void AudioSource::setTime(float seconds) {
    double length = _clip ? _clip->length() : 0.0;
    double t = std::clamp(static_cast<double>(seconds), 0.0, length);
    if (_playing) {
        bool paused = _paused;
        // Seeking is a new Start, so reports from before the jump no longer match. Begin clears
        // the pause, hence the second Pause, and what was left of a delay is dropped.
        Begin(t, 0.0);
        if (paused) Pause();
    } else {
        _time = t;
    }
}

void AudioSource::Play() {
    // A paused source still counts as playing, so Play restarts it from 0; UnPause is what resumes
    // it.
    Begin(_playing ? 0.0 : _time, 0.0);
}

void AudioSource::PlayDelayed(float delay) {
    Begin(_playing ? 0.0 : _time, std::max(0.0f, delay));
}

void AudioSource::Begin(double from, double delay) {
    if (!_clip) return;
    AudioSystem* audio = AudioSystem::current();
    if (!audio) return;
    if (_voice < 0) _voice = audio->AcquireVoice(this);
    // Set before MakeCommand, which copies the voice, generation and pause state into the command.
    _generation = audio->NextGeneration();
    _playing = true;
    _paused = false;
    _time = from;
    AudioMixer::Command start = MakeCommand(AudioMixer::Command::eKind::Start);
    start.pcm = _clip->pcm();
    start.start_seconds = from;
    start.delay_seconds = delay;
    audio->Post(std::move(start));
}

void AudioSource::Stop() {
    // Tests `_playing` before it is cleared below; a source that is not playing posts nothing.
    if (_playing && _voice >= 0)
        if (AudioSystem* audio = AudioSystem::current())
            audio->Post(MakeCommand(AudioMixer::Command::eKind::Stop));
    _playing = false;
    _paused = false;
    _time = 0.0;
}

void AudioSource::Pause() {
    if (!_playing || _paused) return;
    _paused = true;
    PostParams();
}

void AudioSource::UnPause() {
    if (!_playing || !_paused) return;
    _paused = false;
    PostParams();
}

void AudioSource::Awake() {
    if (_play_on_awake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    if (_voice >= 0)
        if (AudioSystem* audio = AudioSystem::current()) audio->ReleaseVoice(_voice);
    // Keeps the destructor from releasing the voice again, when another source might already own
    // that index.
    _voice = -1;
}

void AudioSource::Sync(const AudioMixer::Report& report) {
    if (!_playing || report.generation != _generation) return;  // the mixer has not begun this play yet
    if (report.finished) {
        _playing = false;
        _paused = false;
        // Rewinds so that the next Play starts from the beginning.
        _time = 0.0;
        return;
    }
    _time = report.seconds;
}

void AudioSource::PostParams() {
    // Nothing is lost while stopped, because the next Start carries all the settings.
    if (!_playing || _voice < 0) return;
    if (AudioSystem* audio = AudioSystem::current())
        audio->Post(MakeCommand(AudioMixer::Command::eKind::Params));
}

AudioMixer::Command AudioSource::MakeCommand(AudioMixer::Command::eKind kind) const {
    AudioMixer::Command c;
    c.kind = kind;
    c.voice = _voice;
    c.generation = _generation;
    c.volume = _volume;
    c.pitch = _pitch;
    c.loop = _loop;
    c.paused = _paused;
    return c;
}

}  // namespace hd
