/*
 * Connects the mixer to a sound card through SDL's audio callback. Open starts the audio
 * subsystem, opens the device with the callback and unpauses it; from then on SDL calls Callback
 * on its own thread, which renders floats and converts them to 16-bit. The mixer is held by
 * reference and must outlive the device.
 */
#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace hd {

struct SdlAudioDevice::Impl {
    AudioMixer& mixer;
    std::vector<float> block;  // the mixer's float frames, converted to 16-bit for the card
    SDL_AudioDeviceID id = 0;

    static void Callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<Impl*>(user);
        const int frames = len / static_cast<int>(2 * sizeof(int16_t));
        auto* out = reinterpret_cast<int16_t*>(stream);
        int done = 0;
        while (done < frames) {
            // A request larger than the block is filled in pieces, so the callback need not
            // allocate. The block must hold at least one frame for the loop to advance.
            const int n = std::min<int>(frames - done, static_cast<int>(self->block.size() / 2));
            self->mixer.Render(self->block.data(), n);
            for (int i = 0; i < n * 2; ++i)
                out[done * 2 + i] = static_cast<int16_t>(self->block[i] * 32767.0f);
            done += n;
        }
    }
};

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer, int buffer_frames)
    : _impl(new Impl{mixer, std::vector<float>(static_cast<size_t>(buffer_frames) * 2)}) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer, int rate, int buffer_frames,
                                                     std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer, buffer_frames));
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(buffer_frames);
    want.callback = &Impl::Callback;
    // Impl sits on the heap, so this pointer stays valid when the device's unique_ptr moves.
    want.userdata = device->_impl.get();
    // No allowed changes: SDL converts to whatever the card wants, so the mixer's layout holds.
    SDL_AudioSpec have{};
    device->_impl->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->_impl->id == 0) {
        // The reason is read before the subsystem shuts down. The destructor skips a device with
        // id 0, so this path balances the init itself.
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused, so the callback starts only once `id` is stored.
    SDL_PauseAudioDevice(device->_impl->id, 0);
    return device;
}

void SdlAudioDevice::SetPaused(bool paused) {
    // While paused, SDL plays silence without calling the callback, so voice positions stand
    // still.
    SDL_PauseAudioDevice(_impl->id, paused ? 1 : 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_impl && _impl->id != 0) {
        SDL_CloseAudioDevice(_impl->id);  // waits for a callback in progress
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace hd
