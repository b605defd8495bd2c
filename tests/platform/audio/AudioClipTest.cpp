/*
 * Encodes tones as 16-bit WAV data in memory and decodes them again, then feeds the decoder
 * damaged copies of a good file. A failed decode or load gives an empty clip and puts the reason
 * into the error string, which the caller may leave out.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ToneClip.h"
#include "platform/audio/AudioClip.h"

namespace {

TEST(AudioClipTest, WavRoundTripKeepsLayoutAndSamples) {
    for (int channels : {1, 2}) {
        auto tone = ToneClip("tone", 0.25f, 440.0f, 0.5f, channels, 22050);
        auto bytes = hd::EncodeWav16(channels, 22050, tone->pcm()->samples);
        std::string error;
        auto back = hd::AudioClip::DecodeWav("BGM_0001", bytes, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->name(), "BGM_0001");
        EXPECT_EQ(back->channels(), channels);
        EXPECT_EQ(back->frequency(), 22050);
        EXPECT_EQ(back->samples(), tone->samples());
        // A quarter second at 22050 Hz is 5512.5 samples, so a whole number of them misses the
        // length by about 0.00002 seconds, well within the tolerance.
        EXPECT_NEAR(back->length(), 0.25f, 1e-4f);
        // The step is odd, so with two interleaved channels the checks fall on each in turn. The
        // tolerance is about two steps of a 16-bit sample.
        for (size_t i = 0; i < tone->pcm()->samples.size(); i += 97)
            EXPECT_NEAR(back->pcm()->samples[i], tone->pcm()->samples[i], 1.0f / 16000);
    }
}

TEST(AudioClipTest, BrokenFilesAreRefusedWithAReason) {
    const auto good = hd::EncodeWav16(1, 8000, std::vector<float>(100, 0.25f));
    // Overwrites bytes in place, so the length stays the same. Patches with zero bytes are built
    // with an explicit count, since a plain literal would end at the first zero. Header numbers
    // are little-endian: "\x03\x00" is 3.
    auto with = [&](size_t offset, std::string patch) {
        auto b = good;
        b.replace(offset, patch.size(), patch);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", with(0, "JUNK")},
        {"header cut", good.substr(0, 30)},
        {"three channels", with(22, std::string("\x03\x00", 2))},
        {"compressed format", with(20, std::string("\x02\x00", 2))},
        {"block size mismatch", with(32, std::string("\x07\x00", 2))},
        {"zero sample rate", with(24, std::string(4, '\0'))},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(hd::AudioClip::DecodeWav("x", c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // A data chunk cut short keeps the whole frames it has.
    auto cut = good.substr(0, good.size() - 21);
    // The 100 mono samples take 200 bytes. Without the last 21 there are 179, which is 89 whole
    // samples and one odd byte that is dropped.
    auto clip = hd::AudioClip::DecodeWav("x", cut);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 89);
}

TEST(AudioClipTest, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(hd::AudioClip::LoadWav("/nonexistent/BGM_0001.wav", &error));
    EXPECT_NE(error.find("BGM_0001.wav"), std::string::npos);
}

}  // namespace
