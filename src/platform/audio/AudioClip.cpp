/*
 * Turns RIFF/WAVE bytes into immutable float clips, and float samples back into 16-bit WAVE bytes.
 * LoadWav reads a file and hands its bytes to DecodeWav, which walks the chunks, checks the sample
 * layout, converts the samples to floats and passes them to Create. Create makes the last checks
 * on channels, rate and whole frames before it builds the shared PcmData. Failures return null
 * with a reason, which the decoder registered with the asset factory logs.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "platform/content/AssetFactory.h"
#include "platform/core/Log.h"

namespace hd {
namespace {

constexpr int kMaxSampleRate = 384000;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// A null `error` drops the message, so callers can fail without checking whether a reason is
// wanted.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

uint32_t ReadU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// `p` must have bits / 8 readable bytes. Integers divide by their negative full scale, so results
// lie in [-1, 1). A NaN or infinite float becomes silence, since it would otherwise spread through
// the mixer's sums.
float DecodeSample(const uint8_t* p, int bits, bool is_float) {
    if (is_float) {
        float f;
        std::memcpy(&f, p, 4);
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    switch (bits) {
        case 8:
            // 8-bit WAVE samples are unsigned around 128: 0 gives -1.0, 128 gives 0.0 and 255
            // gives about 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(ReadU16(p)) / 32768.0f;
        case 24: {
            // The three bytes go to the top of the word so that the shift back down copies the
            // sign: FF FF FF becomes 0xFFFFFF00, then -1.
            int32_t v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (uint32_t(p[2]) << 24)) >> 8;
            return v / 8388608.0f;
        }
        default:
            return static_cast<int32_t>(ReadU32(p)) / 2147483648.0f;
    }
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}
void PutTag(std::string& out, const char* tag) {
    out.append(tag, 4);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::shared_ptr<const PcmData> pcm)
    : Asset(std::move(name)), _pcm(std::move(pcm)) {}

void AudioClip::RegisterAssetKind() {
    AssetFactory::Register(std::string(kAssetKind),
                           [](std::string name, std::string bytes) -> AssetPtr {
                               std::string error;
                               // Passes a copy of the name, because the log line below still needs
                               // it.
                               auto clip = DecodeWav(name, bytes, &error);
                               if (!clip) Log::Error("audio", "clip '{}' does not decode: {}", name, error);
                               return clip;
                           },
                           {".wav"});
}

float AudioClip::length() const {
    // Divides in double and narrows only the result; 72000 frames at 48000 Hz give 1.5.
    return _pcm->sample_rate > 0 ? static_cast<float>(static_cast<double>(samples()) / _pcm->sample_rate)
                                 : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int sample_rate,
                                             std::vector<float> samples, std::string* error) {
    if (channels != 1 && channels != 2) {
        Fail(error, fmt::format("{} channels (only mono and stereo play)", channels));
        return nullptr;
    }
    if (sample_rate <= 0 || sample_rate > kMaxSampleRate) {
        Fail(error, fmt::format("sample rate {} is out of range", sample_rate));
        return nullptr;
    }
    // The channel check above has to come first: it keeps this modulo from dividing by zero. An
    // empty vector passes and makes a clip of no frames.
    if (samples.size() % channels != 0) {
        Fail(error, "the samples do not make whole frames");
        return nullptr;
    }
    auto pcm = std::make_shared<PcmData>();
    pcm->channels = channels;
    pcm->sample_rate = sample_rate;
    pcm->samples = std::move(samples);
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(error, fmt::format("cannot open '{}'", path));
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto clip = DecodeWav(std::filesystem::path(path).stem().string(), bytes, &why);
    if (!clip) Fail(error, fmt::format("'{}': {}", path, why));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string name, std::string_view bytes,
                                                std::string* error) {
    const size_t size = bytes.size();
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        Fail(error, "not a RIFF/WAVE file");
        return nullptr;
    }
    uint16_t format = 0, channels = 0, bits = 0, block = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t data_size = 0;
    for (size_t pos = 12; pos + 8 <= size;) {
        const uint8_t* chunk = b + pos;
        size_t chunk_size = ReadU32(chunk + 4);
        size_t body = pos + 8;
        // The loop condition keeps `body` within `size`, so this subtraction cannot wrap. A chunk
        // that claims more than the file holds is cut to what is there.
        size_t available = std::min(chunk_size, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16) {
                Fail(error, "the format chunk is too short");
                return nullptr;
            }
            format = ReadU16(b + body);
            channels = ReadU16(b + body + 2);
            rate = ReadU32(b + body + 4);
            block = ReadU16(b + body + 12);
            bits = ReadU16(b + body + 14);
            // The extensible format keeps the real format code in the first two bytes of its
            // subformat field, 24 bytes into the chunk. If the chunk is too short for that, the
            // code stays 0xFFFE and is rejected below.
            if (format == kFormatExtensible && available >= 26) format = ReadU16(b + body + 24);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = b + body;
            data_size = available;  // a truncated file keeps the frames it has
        }
        // Chunks are padded to an even length that their size field leaves out: a 5-byte body at
        // 44 puts the next chunk at 50.
        pos = body + chunk_size + (chunk_size & 1);
        if (pos < body) break;  // size overflow
    }
    // Checked only after the walk, so the format and data chunks may come in either order.
    // `channels` is still 0 when no format chunk was read.
    if (!channels || !data) {
        Fail(error, "no format or data chunk");
        return nullptr;
    }
    const bool is_float = format == kFormatFloat && bits == 32;
    const bool is_pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!is_float && !is_pcm) {
        Fail(error, fmt::format("unsupported sample format {} with {} bits", format, bits));
        return nullptr;
    }
    if (channels > 2) {
        Fail(error, fmt::format("{} channels (only mono and stereo play)", channels));
        return nullptr;
    }
    const int bytes_per_sample = bits / 8;
    // Also proves `block` is not zero, since there is at least one channel and one byte per
    // sample; the division below relies on it.
    if (block != channels * bytes_per_sample) {
        Fail(error, "the block size does not match the sample layout");
        return nullptr;
    }
    // Rounds down, so a partial last frame is dropped: 10 bytes in blocks of 4 make 2 frames.
    const size_t frames = data_size / block;
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = DecodeSample(data + i * bytes_per_sample, bits, is_float);
    // The cap keeps a huge rate positive as an int, and Create then rejects it as out of range, as
    // it does a rate of 0.
    return Create(std::move(name), channels, static_cast<int>(std::min<uint32_t>(rate, INT32_MAX)),
                  std::move(samples), error);
}

std::string EncodeWav16(int channels, int sample_rate, const std::vector<float>& samples) {
    const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + data_size);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36. With 192000 data bytes the field holds 192036.
    PutU32(out, 36 + data_size);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, kFormatPcm);
    PutU16(out, static_cast<uint16_t>(channels));
    PutU32(out, static_cast<uint32_t>(sample_rate));
    PutU32(out, static_cast<uint32_t>(sample_rate * channels * 2));
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, data_size);
    for (float s : samples) {
        float c = std::clamp(s, -1.0f, 1.0f);
        // Scaling by 32767 keeps +1.0 within int16_t, so the output runs from -32767 to 32767.
        PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    return out;
}

}  // namespace hd
