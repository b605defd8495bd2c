#pragma once
#include <memory>
#include <string>

namespace hd {

class AudioMixer;

/// The sound card through SDL's audio thread, which pulls blocks from the mixer.
class SdlAudioDevice {
public:
    /// Null, with the reason in `error`, when no device opens.
    static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer, int rate, int buffer_frames,
                                                std::string* error);
    ~SdlAudioDevice();
    /// Holds or resumes the card's stream (the mixer is not called while held).
    void SetPaused(bool paused);
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

private:
    SdlAudioDevice(AudioMixer& mixer, int buffer_frames);
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace hd
