/*
 * Drives an AudioMixer without a sound device: Start commands are posted, Render fills a plain
 * buffer, and ReadReports tells how far the voices have come. The buffers hold two floats for each
 * frame, hence the doubled sizes. Time passes only through rendered frames, so 4800 frames at
 * 48000 Hz are 0.1 seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ToneClip.h"
#include "platform/audio/AudioMixer.h"

namespace {

using Command = hd::AudioMixer::Command;

// The generation comes back in the reports and tells which start a report belongs to. Looping is
// left at its default, and a test that wants it sets the flag before posting.
Command StartOf(int voice, const std::shared_ptr<hd::AudioClip>& clip, float volume,
                uint32_t generation = 1) {
    Command c;
    c.kind = Command::eKind::Start;
    c.voice = voice;
    c.generation = generation;
    c.pcm = clip->pcm();
    c.volume = volume;
    return c;
}

float Peak(const std::vector<float>& out) {
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    return peak;
}

TEST(AudioMixerTest, LimiterIsTransparentBelowTheKneeAndNeverExceedsFullScale) {
    for (float x : {0.0f, 0.3f, -0.79f, 0.8f}) EXPECT_FLOAT_EQ(hd::AudioMixer::Limit(x), x);
    // Starts at the knee, so the first limited value, for 0.9, must already lie above 0.8.
    float last = 0.8f;
    for (float x : {0.9f, 1.0f, 1.5f, 2.0f}) {
        float y = hd::AudioMixer::Limit(x);
        EXPECT_GT(y, last) << x;  // still rising: louder stays louder
        EXPECT_LE(y, 1.0f) << x;
        EXPECT_FLOAT_EQ(hd::AudioMixer::Limit(-x), -y);
        last = y;
    }
    EXPECT_LE(hd::AudioMixer::Limit(40.0f), 1.0f);
}

TEST(AudioMixerTest, VoicesSumAndLoudMixesStayWithinFullScale) {
    hd::AudioMixer mixer(48000);
    auto a = ToneClip("a", 1.0f, 200.0f, 0.25f);
    mixer.Post(StartOf(0, a, 1.0f));
    std::vector<float> one(2 * 4800);
    mixer.Render(one.data(), 4800);
    // At 200 Hz a cycle is 240 frames, so the buffer holds 20 of them and surely contains the
    // peak. 0.25 is below the knee, so the limiter leaves it alone.
    EXPECT_NEAR(Peak(one), 0.25f, 0.01f);

    // Four full-scale copies would reach 4.0 unprotected.
    hd::AudioMixer loud(48000);
    auto b = ToneClip("b", 1.0f, 200.0f, 1.0f);
    // Each copy gets a voice number of its own, so that they sound together.
    for (int v = 0; v < 4; ++v) loud.Post(StartOf(v, b, 1.0f));
    std::vector<float> out(2 * 4800);
    loud.Render(out.data(), 4800);
    EXPECT_LE(Peak(out), 1.0f);
    // The sum must be held near full scale, not merely turned down.
    EXPECT_GT(Peak(out), 0.95f);
}

TEST(AudioMixerTest, NonLoopingVoiceReportsItsEndAndLoopingOneWraps) {
    hd::AudioMixer mixer(48000);
    auto clip = ToneClip("c", 0.1f);
    mixer.Post(StartOf(0, clip, 1.0f, 7));
    Command looping = StartOf(1, clip, 1.0f, 8);
    looping.loop = true;
    mixer.Post(looping);
    std::vector<float> out(2 * 2400);
    std::vector<hd::AudioMixer::Report> reports;
    mixer.Render(out.data(), 2400);  // 0.05 s
    mixer.ReadReports(reports);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].generation, 7u);
    EXPECT_FALSE(reports[0].finished);
    EXPECT_NEAR(reports[0].seconds, 0.05, 1e-4);
    std::vector<float> longer(2 * 7200);
    mixer.Render(longer.data(), 7200);  // to 0.2 s
    // The same vector is passed again and must be refilled, not added to: the first entry now has
    // to show the finished state.
    mixer.ReadReports(reports);
    EXPECT_TRUE(reports[0].finished);
    EXPECT_FALSE(reports[1].finished);
    // The position is counted within the loop: 2400 and 7200 frames make 0.2 seconds, exactly two
    // laps, so it is back at 0.
    EXPECT_NEAR(reports[1].seconds, 0.0, 1e-4);  // 0.2 s into a 0.1 s loop
}

}  // namespace
