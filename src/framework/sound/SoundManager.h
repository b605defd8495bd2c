#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assetbundle/AssetBundleLoader.h"
#include "framework/part/Singleton.h"
#include "framework/routine/IRoutine.h"
#include "framework/sound/SoundData.h"
#include "framework/sound/SoundPlayer.h"

namespace NUK {

/// Music, sound effects and voices on a fixed number of channels per kind, with per-kind master
/// volume and linear fades. Music switches with a cross-fade over the two music channels.
class SoundManager final : public Singleton<SoundManager> {
public:
    static constexpr std::string_view kFullName = "NUK.SoundManager";
    using eAudioClipType = NUK::eAudioClipType;
    using SoundList = std::vector<std::shared_ptr<SoundData>>;

    static constexpr int BGM_AUDIOSOURCE_MAX = 2;
    static constexpr int SE_AUDIOSOURCE_MAX = 5;
    static constexpr int VOICE_AUDIOSOURCE_MAX = 3;
    static constexpr float BGM_VOLUME_OFFSET = 1.0f;
    static constexpr float SE_VOLUME_OFFSET = 1.0f;
    static constexpr float VOICE_VOLUME_OFFSET = 1.0f;
    static constexpr float BGM_VOLUME_DEFAULT = 1.0f;
    static constexpr float SE_VOLUME_DEFAULT = 1.0f;
    static constexpr std::string_view BGM_DIR_PATH = "AssetBundles/InApp/Sound/";
    /// The sound bundle the boot loads.
    static constexpr std::string_view kSoundBundlePath = "AssetBundles/InApp/Sound";

    bool isInitialized() const { return _is_initialized; }
    bool isLoading() const { return _loading_count > 0; }
    /// Waits while a load runs.
    Routine waitLoading();

    /// Tells SetVolumeDefaultBGM and SetVolumeDefaultSE whether the player switched sound off (the
    /// progress record's option, which the boot wires from above this layer); without it sound is on.
    void SetBGMOffQuery(std::function<bool()> is_bgm_off) { _is_bgm_off = std::move(is_bgm_off); }

    /// Opens the bundle of the path, adds its usable clips and closes it; `action` gets the added sounds.
    Routine LoadSound(std::string assetbundle_path, std::function<void(const SoundList&)> action = {});
    /// Adds the usable clips of an open loader; `action` gets the added sounds.
    Routine LoadSound(std::shared_ptr<AssetBundleLoader> loader,
                      std::function<void(const SoundList&)> action = {});

    /// The sound added to its kind's player (or the one already there under its id); null if unusable.
    std::shared_ptr<SoundData> AddSound(std::shared_ptr<const hd::AudioClip> clip);
    std::shared_ptr<SoundData> AddSound(const std::shared_ptr<SoundData>& sound);
    /// Removes a usable sound from its player; music is never removed this way.
    void UnloadSound(const std::shared_ptr<SoundData>& sound);
    void UnloadSound(eAudioClipType type, int sound_id);
    void UnloadSound(eAudioClipType type);
    void UnloadSound();
    void UnloadSound(const SoundList& list);

    void Play(const std::shared_ptr<SoundData>& sound, bool is_loop = false, bool is_single = false,
              float delay = 0.0f);
    void PlaySE(int sound_id, bool is_loop = false, bool is_single = false, float delay = 0.0f);
    void PlayVoice(int sound_id, bool is_loop = false, bool is_single = false, float delay = 0.0f);
    /// Starts the music routine (load if needed, then cross-fade over `fade_time` seconds) and
    /// returns it; a track already playing is left alone unless `is_replay`.
    Routine PlayBGM(int sound_id, float fade_time = 1.0f, bool is_replay = false, bool is_loop = true);

    float GetVolume(eAudioClipType type) const;
    void SetVolume(eAudioClipType type, float volume);
    /// Music volume 0 while the player has sound switched off, otherwise the default.
    void SetVolumeDefaultBGM();
    /// Effect volume likewise: the options' one sound switch silences music and effects.
    void SetVolumeDefaultSE();
    void PauseBGM(bool is_paused);

    void Stop();
    void Stop(eAudioClipType type);
    void Stop(const std::shared_ptr<SoundData>& sound, bool is_fade = false);
    void Stop(eAudioClipType type, int sound_id, bool is_fade = false);

    bool IsPlaying(const std::shared_ptr<SoundData>& sound) const;
    bool IsPlayingSE(int id) const;
    bool IsPlayingVoice(int id) const;
    bool IsPlayingBGM(int id) const;
    float GetProgress(const std::shared_ptr<SoundData>& sound) const;
    float GetProgress(eAudioClipType type, int id) const;
    float GetLength(const std::shared_ptr<SoundData>& sound) const;
    float GetLength(eAudioClipType type, int id) const;
    int GetLastPlayBGMId() const;
    bool IsExist(eAudioClipType type, int id) const;
    void ChangeVolume(eAudioClipType type, int id, float value);
    SoundList GetSoundList(eAudioClipType type) const;
    void SetPitch(eAudioClipType type, float pitch, bool keep_time);

    /// The player of a kind (null for Invalid and Max).
    SoundPlayer* player(eAudioClipType type);
    const SoundPlayer* player(eAudioClipType type) const;

    void Update() override;

protected:
    void OnAwake() override;

private:
    Routine Initialize();
    Routine PlayBGMRoutine(int sound_id, float fade_time, bool is_replay, bool is_loop);

    std::array<std::unique_ptr<SoundPlayer>, 3> _sounds;
    std::function<bool()> _is_bgm_off;
    bool _is_initialized = false;
    int _loading_count = 0;
    int _loading_bgm_count = 0;
};

}  // namespace NUK
