/*
 * Hands out voices to sources and drives the mixer from the frame clock when no sound card is
 * open. Each frame it renders without output if needed, then reads the reports and passes each to
 * the source holding that voice. One index names a voice in the mixer, the reports and `_sources`,
 * so the three must stay aligned.
 */
#include "platform/audio/AudioSystem.h"

#include <cmath>

#include "platform/app/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/Time.h"

namespace hd {

AudioSystem::AudioSystem() {
    AudioClip::RegisterAssetKind();
}

AudioSystem::~AudioSystem() {
    // The device goes first so that no callback is rendering during teardown. Sources that outlive
    // the system then lose their voice index and have nothing to release.
    CloseDevice();
    for (AudioSource* s : _sources)
        if (s) s->DetachFromSystem();
}

AudioSystem* AudioSystem::current() {
    Engine* engine = Engine::current();
    return engine ? &engine->audio() : nullptr;
}

bool AudioSystem::OpenDevice(std::string* error) {
    if (_device) return true;
    _device = SdlAudioDevice::Open(_mixer, kOutputRate, kDeviceBufferFrames, error);
    return _device != nullptr;
}

void AudioSystem::CloseDevice() {
    _device.reset();
}

void AudioSystem::SetApplicationPaused(bool paused) {
    if (_device) _device->SetPaused(paused);
}

void AudioSystem::OnFrameBegin() {
    if (!_device) {
        // The null device consumes the frame's real time as a card would have played it.
        double frames = Time::unscaledDeltaTime() * static_cast<double>(kOutputRate) + _null_frame_carry;
        // Render takes whole frames, so the fraction waits for the next call: 800.4 frames render
        // 800 and carry 0.4.
        double whole = std::floor(frames);
        _null_frame_carry = frames - whole;
        _mixer.Render(nullptr, static_cast<int>(whole));
    }
    _mixer.ReadReports(_reports);
    // A newly acquired voice may have no report yet, so both sizes bound the loop.
    for (size_t i = 0; i < _sources.size() && i < _reports.size(); ++i)
        if (_sources[i]) _sources[i]->Sync(_reports[i]);
}

int AudioSystem::AcquireVoice(AudioSource* source) {
    if (!_free_voices.empty()) {
        int voice = _free_voices.back();
        _free_voices.pop_back();
        _sources[voice] = source;
        return voice;
    }
    _sources.push_back(source);
    return static_cast<int>(_sources.size()) - 1;
}

void AudioSystem::ReleaseVoice(int voice) {
    // Ignoring a voice that is already free keeps its index from entering the free list twice.
    if (voice < 0 || static_cast<size_t>(voice) >= _sources.size() || !_sources[voice]) return;
    AudioMixer::Command stop;
    stop.kind = AudioMixer::Command::eKind::Stop;
    stop.voice = voice;
    _mixer.Post(std::move(stop));
    _sources[voice] = nullptr;
    _free_voices.push_back(voice);
}

}  // namespace hd
