#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Asset.h"

namespace hd {

/// Decoded PCM frames of a clip, shared with the mixer (immutable once built).
struct PcmData {
    int channels = 1;  // 1 or 2
    int sample_rate = 48000;
    /// Interleaved samples in [-1, 1].
    std::vector<float> samples;
    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

/// A sound asset: mono or stereo PCM with a name ("BGM_0010", "SE_0003"). Immutable, so loads
/// may decode it on a worker thread.
class AudioClip final : public Asset {
public:
    /// The asset kind of WAV clips in bundle files and the resource tree (".wav").
    static constexpr std::string_view kAssetKind = "audio";
    /// Makes bundles and the resource tree decode clips; idempotent.
    static void RegisterAssetKind();

    AudioClip(std::string name, std::shared_ptr<const PcmData> pcm);

    /// A clip from interleaved samples; null (with the reason in `error`) for a bad layout.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int sample_rate,
                                             std::vector<float> samples, std::string* error = nullptr);
    /// Decodes a RIFF/WAVE file (PCM 8/16/24/32-bit or 32-bit float, mono or stereo); the clip is
    /// named after the file's stem. Null, with the reason in `error`, for anything else.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string* error = nullptr);
    /// The same from bytes already in memory.
    static std::shared_ptr<AudioClip> DecodeWav(std::string name, std::string_view bytes,
                                                std::string* error = nullptr);

    int channels() const { return _pcm->channels; }
    int frequency() const { return _pcm->sample_rate; }
    int64_t samples() const { return _pcm->frames(); }
    /// Seconds.
    float length() const;
    const std::shared_ptr<const PcmData>& pcm() const { return _pcm; }

private:
    std::shared_ptr<const PcmData> _pcm;
};

/// 16-bit PCM WAVE bytes of interleaved samples (clamped to [-1, 1]).
std::string EncodeWav16(int channels, int sample_rate, const std::vector<float>& samples);

}  // namespace hd
