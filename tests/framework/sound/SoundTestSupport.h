#pragma once
// A sound manager on the null device with clips held in memory.
#include <map>

#include "SceneFixture.h"
#include "ToneClip.h"
#include "framework/routine/Coroutine.h"
#include "framework/sound/SoundManager.h"

class MemoryClips final : public NUK::SoundClipSource {
public:
    std::map<std::string, Clip> clips;  // by "path/name"
    int single_loads = 0;

    void Add(const std::string& path, Clip clip) { clips[path + "/" + clip->name()] = std::move(clip); }

    NUK::Routine LoadAll(std::string path, std::function<void(Clips)> done) override {
        co_yield nullptr;
        Clips found;
        for (auto& [key, clip] : clips)
            if (key.rfind(path + "/", 0) == 0) found.push_back(clip);
        done(std::move(found));
    }
    NUK::Routine LoadOne(std::string path, std::string name, std::function<void(Clip)> done) override {
        ++single_loads;
        co_yield nullptr;
        auto it = clips.find(path + "/" + name);
        done(it == clips.end() ? nullptr : it->second);
    }
};

class SoundFixture : public SceneFixture {
protected:
    static constexpr const char* kSoundDir = "AssetBundles/InApp/Sound";

    void SetUp() override {
        SceneFixture::SetUp();
        sound = NUK::SoundManager::instance();
        auto source = std::make_unique<MemoryClips>();
        clips = source.get();
        sound->SetClipSource(std::move(source));
    }
    NUK::SoundPlayer& bgm() { return *sound->player(NUK::eAudioClipType::BGM); }
    /// The music channel holding the id, or -1.
    int BgmChannel(int id) {
        for (int i = 0; i < bgm().channelCount(); ++i)
            if (bgm().channelSound(i) && bgm().channelSound(i)->id == id) return i;
        return -1;
    }

    NUK::SoundManager* sound = nullptr;
    MemoryClips* clips = nullptr;
};
