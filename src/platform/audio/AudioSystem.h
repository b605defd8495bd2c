#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/EngineSystem.h"
#include "platform/audio/AudioMixer.h"

namespace hd {

class AudioSource;
class SdlAudioDevice;

/// The engine's sound output. It starts on the null device, which advances every voice on the
/// game's real-time frame clock without producing samples (headless and muted runs time exactly
/// as a sound card would); OpenDevice moves the same voices to the sound card through SDL.
class AudioSystem final : public EngineSystem {
public:
    static constexpr int kOutputRate = 48000;
    /// Frames the sound card asks for per callback (about 21 ms).
    static constexpr int kDeviceBufferFrames = 1024;

    AudioSystem();
    ~AudioSystem() override;
    /// The running engine's audio, or null without an engine.
    static AudioSystem* current();

    /// Opens the default sound card (16-bit stereo at kOutputRate); false, with the reason in
    /// `error`, leaves the null device in place.
    bool OpenDevice(std::string* error = nullptr);
    void CloseDevice();
    bool hasDevice() const { return _device != nullptr; }
    /// In the background the card falls silent and every voice holds its place.
    void SetApplicationPaused(bool paused);

    void OnFrameBegin() override;

    // Used by AudioSource.
    int AcquireVoice(AudioSource* source);
    void ReleaseVoice(int voice);
    uint32_t NextGeneration() { return ++_generation; }
    void Post(AudioMixer::Command command) { _mixer.Post(std::move(command)); }

private:
    AudioMixer _mixer{kOutputRate};
    std::unique_ptr<SdlAudioDevice> _device;
    std::vector<AudioMixer::Report> _reports;
    std::vector<AudioSource*> _sources;  // by voice; null for a free voice
    std::vector<int> _free_voices;
    double _null_frame_carry = 0.0;
    uint32_t _generation = 0;
};

}  // namespace hd
