/*
 * Computes a sine wave sample by sample, the same in each channel, and wraps it as an in-memory
 * clip.
 */
#pragma once
// Sine clips for audio tests.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

inline std::shared_ptr<hd::AudioClip> ToneClip(std::string name, float seconds, float frequency = 440.0f,
                                               float amplitude = 0.5f, int channels = 1, int rate = 48000) {
    // The cast drops a partial frame: 0.5 s at 48000 gives 24000.
    const size_t frames = static_cast<size_t>(seconds * rate);
    // Channels interleave: a stereo clip's frame 2 sits at indices 4 and 5.
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] =
                amplitude * std::sin(6.2831853f * frequency * static_cast<float>(i) / rate);
    return hd::AudioClip::Create(std::move(name), channels, rate, std::move(samples));
}
