#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "SoundTestSupport.h"
#include "platform/audio/AudioSystem.h"

namespace {

// The real mixer on SDL's audio thread, through the driver that writes the card's stream to a file
// (16-bit stereo frames, paced like a sound card).
class SoundCardOutputTest : public SoundFixture {
protected:
    void SetUp() override {
        _file = std::filesystem::temp_directory_path() / fmt::format("hordedash-audio-{}.raw", ::getpid());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", _file.c_str(), 1);
        SoundFixture::SetUp();
    }
    void TearDown() override {
        engine().audio().CloseDevice();
        SoundFixture::TearDown();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove(_file);
    }
    /// Game frames at about the frame rate, so the card's thread keeps pulling meanwhile.
    void RunFor(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    }
    size_t FramesWritten() { return std::filesystem::file_size(_file) / 4; }
    std::vector<int16_t> Samples(size_t from_frame, size_t to_frame) {
        std::ifstream in(_file, std::ios::binary);
        std::vector<int16_t> s((to_frame - from_frame) * 2);
        in.seekg(static_cast<std::streamoff>(from_frame * 4));
        in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
        s.resize(static_cast<size_t>(in.gcount()) / 2);
        return s;
    }
    static double Rms(const std::vector<int16_t>& s) {
        double sum = 0;
        for (int16_t v : s) sum += double(v) * v;
        return s.empty() ? 0.0 : std::sqrt(sum / s.size()) / 32768.0;
    }

    std::filesystem::path _file;
};

TEST_F(SoundCardOutputTest, MusicIsHeardAndVolumeZeroIsSilent) {
    std::string error;
    ASSERT_TRUE(engine().audio().OpenDevice(&error)) << error;
    sound->AddSound(ToneClip("BGM_0005", 2.0f, 440.0f, 0.5f, 2));
    sound->PlayBGM(5, 0, false, true);
    RunFor(0.5);
    const size_t playing_end = FramesWritten();
    ASSERT_GT(playing_end, 4800u) << "the card's thread wrote almost nothing";
    // A 0.5 amplitude sine: RMS 0.354 (the first blocks may predate the play).
    EXPECT_NEAR(Rms(Samples(playing_end / 2, playing_end)), 0.354, 0.03);

    sound->SetVolume(NUK::eAudioClipType::BGM, 0.0f);
    RunFor(0.2);  // blocks mixed before the change drain out
    const size_t muted_from = FramesWritten();
    RunFor(0.4);
    const auto muted = Samples(muted_from, FramesWritten());
    ASSERT_GT(muted.size(), 2 * 4800u);
    EXPECT_EQ(Rms(muted), 0.0);
    EXPECT_TRUE(sound->IsPlayingBGM(5));

    // In the background the card falls silent and the track holds its place.
    sound->SetVolume(NUK::eAudioClipType::BGM, 1.0f);
    RunFor(0.2);
    engine().audio().SetApplicationPaused(true);
    RunFor(0.1);
    const float held_at = sound->GetProgress(NUK::eAudioClipType::BGM, 5);
    const size_t paused_from = FramesWritten();
    RunFor(0.4);
    EXPECT_FLOAT_EQ(sound->GetProgress(NUK::eAudioClipType::BGM, 5), held_at);
    EXPECT_EQ(Rms(Samples(paused_from, FramesWritten())), 0.0);
    engine().audio().SetApplicationPaused(false);
    RunFor(0.3);
    EXPECT_GT(sound->GetProgress(NUK::eAudioClipType::BGM, 5), held_at);
}

}  // namespace
