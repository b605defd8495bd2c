#pragma once
// A sound manager on the null device, with a scratch resource tree and streaming-assets folder.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "SceneFixture.h"
#include "ToneClip.h"
#include "framework/routine/Co.h"
#include "framework/sound/SoundManager.h"
#include "platform/content/AssetBundle.h"
#include "platform/content/ResourceTree.h"
#include "platform/io/Paths.h"

class SoundFixture : public SceneFixture {
protected:
    static constexpr const char* kSoundDir = "AssetBundles/InApp/Sound";

    void SetUp() override {
        SceneFixture::SetUp();
        _scratch = std::filesystem::temp_directory_path() /
                   fmt::format("hordedash-sound-{}-{}", ::getpid(),
                               ::testing::UnitTest::GetInstance()->random_seed());
        std::filesystem::remove_all(_scratch);
        hd::ResourceTree::SetRoot((_scratch / "resources").string());
        hd::Paths::SetStreamingAssetsPath((_scratch / "streaming").string());
        hd::Paths::SetGeneratedResourcesPath((_scratch / "generated").string());
        sound = NUK::SoundManager::instance();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        std::filesystem::remove_all(_scratch);
    }

    /// A clip as a WAV file of the resource tree, under the sound folder.
    void WriteTreeClip(const std::shared_ptr<hd::AudioClip>& clip) {
        WriteFile(_scratch / "resources" / kSoundDir / (clip->name() + ".wav"), Wav(clip));
    }
    /// A clip as a WAV file of the generated resource tree (where the build's synthesizer writes).
    void WriteGeneratedClip(const std::shared_ptr<hd::AudioClip>& clip) {
        WriteFile(_scratch / "generated" / kSoundDir / (clip->name() + ".wav"), Wav(clip));
    }
    /// Raw bytes as the sound bundle file.
    void WriteBundleBytes(const std::string& bytes) { WriteFile(_scratch / "streaming/Android/inapp/sound", bytes); }
    /// The sound bundle file the loader opens for the sound folder.
    void WriteBundle(const std::vector<hd::AssetBundle::Source>& entries) {
        WriteBundleBytes(hd::AssetBundle::Write(entries));
    }
    static std::string Wav(const std::shared_ptr<hd::AudioClip>& clip) {
        return hd::EncodeWav16(clip->channels(), clip->frequency(), clip->pcm()->samples);
    }
    std::filesystem::path TreeFile(const std::string& name) {
        return _scratch / "resources" / kSoundDir / (name + ".wav");
    }

    /// Frames until the routine ends (file reads run on worker threads meanwhile); false if it hangs.
    bool FinishRoutine(const NUK::Routine& routine, int max_frames = 300) {
        for (int i = 0; i < max_frames && NUK::Co::IsRun(routine); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !NUK::Co::IsRun(routine);
    }

    NUK::SoundPlayer& bgm() { return *sound->player(NUK::eAudioClipType::BGM); }
    /// The music channel holding the id, or -1.
    int BgmChannel(int id) {
        for (int i = 0; i < bgm().channelCount(); ++i)
            if (bgm().channelSound(i) && bgm().channelSound(i)->id == id) return i;
        return -1;
    }

    NUK::SoundManager* sound = nullptr;

private:
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path _scratch;
};
