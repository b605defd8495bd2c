/*
 * Keeps one SoundPlayer per clip kind and routes loading, playback, volume and queries to it.
 * Loading routines turn the clips of an asset bundle into SoundData, whose parsed kind selects the
 * player that stores it; playback then finds a sound there by number. PlayBGMRoutine can also load
 * missing music on demand. Two counters track loads in progress, and routines wait for them by
 * yielding until they reach zero. OnAwake has to run first, since it creates the players.
 */
#include "framework/sound/SoundManager.h"

#include <fmt/format.h>

#include "framework/routine/Co.h"
#include "framework/routine/ConditionWait.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Time.h"

namespace NUK {
namespace {
constexpr const char* kTag = "sound";

std::string_view WithoutTrailingSlash(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return path;
}
}  // namespace

// Each player sits at the index of its enum value, which is how player() finds it. PlaySE,
// PlayVoice, PauseBGM and others use player() without a null check and depend on this step.
void SoundManager::OnAwake() {
    hd::GameObject* host = gameObject();
    _sounds[static_cast<int>(eAudioClipType::BGM)] =
        std::make_unique<SoundPlayer>(eAudioClipType::BGM, BGM_AUDIOSOURCE_MAX, BGM_VOLUME_OFFSET, host);
    _sounds[static_cast<int>(eAudioClipType::SE)] =
        std::make_unique<SoundPlayer>(eAudioClipType::SE, SE_AUDIOSOURCE_MAX, SE_VOLUME_OFFSET, host);
    _sounds[static_cast<int>(eAudioClipType::Voice)] = std::make_unique<SoundPlayer>(
        eAudioClipType::Voice, VOICE_AUDIOSOURCE_MAX, VOICE_VOLUME_OFFSET, host);
    Co::Run(Initialize(), Co::eType::Update, host);
}

Routine SoundManager::Initialize() {
    _is_initialized = true;
    co_return;
}

Routine SoundManager::waitLoading() {
    return ConditionWait::Make([this] { return isLoading(); });
}

// Invalid is -1 and falls outside the range, so it gives null; callers that check turn that into
// no action, volume 0 or progress -1.
SoundPlayer* SoundManager::player(eAudioClipType type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < static_cast<int>(_sounds.size()) ? _sounds[index].get() : nullptr;
}

const SoundPlayer* SoundManager::player(eAudioClipType type) const {
    return const_cast<SoundManager*>(this)->player(type);
}

void SoundManager::Update() {
    // Fades run on real time, so a slowed or paused game still finishes them.
    const float dt = hd::Time::unscaledDeltaTime();
    for (auto& p : _sounds)
        if (p) p->UpdateFades(dt);
}

Routine SoundManager::LoadSound(std::string assetbundle_path, std::function<void(const SoundList&)> action) {
    auto opening = hd::HoldCount(this, _loading_count);
    auto loader = AssetBundleLoader::Create(assetbundle_path);
    co_yield loader->waitReady();
    // This hold must end before the wait loop below, which would otherwise wait for this routine's
    // own count. The nested LoadSound takes a hold of its own.
    opening.Run();
    std::size_t count = 0;
    // The lambda refers to count in this routine's frame, which stays valid because the routine is
    // suspended here until the nested one ends.
    co_yield LoadSound(loader, [&count, action = std::move(action)](const SoundList& added) {
        count = added.size();
        if (action) action(added);
    });
    // The count covers sounds that a player accepted, not files, so a bundle whose clip names all
    // fail to parse ends here too.
    if (count == 0) {
        // Neither the bundle file nor the resource trees gave a clip: the game would run silent.
        hd::Log::Error(kTag, "no playable clip in {}; the game runs without sound", assetbundle_path);
        hd::EventLog::Emit("error", {{"source", "sound"}, {"path", assetbundle_path}, {"message", "no playable clip"}});
    }
    while (_loading_count > 0) co_yield nullptr;
    loader->Dispose();
}

Routine SoundManager::LoadSound(std::shared_ptr<AssetBundleLoader> loader,
                                std::function<void(const SoundList&)> action) {
    auto loading = hd::HoldCount(this, _loading_count);
    std::vector<std::shared_ptr<const hd::AudioClip>> clips;
    co_yield loader->LoadAllAssetsRoutine<hd::AudioClip>(
        [&clips](auto loaded) { clips = std::move(loaded); });
    // No yield follows, so the sounds are registered before this routine gives up control, and
    // action already sees this load as finished.
    loading.Run();
    SoundList added;
    for (auto& clip : clips) {
        if (!clip) continue;  // another kind of asset, or one that did not decode (logged)
        if (auto sound = AddSound(clip))
            added.push_back(std::move(sound));
        else
            hd::Log::Warning(kTag, "'{}' is not a playable clip name; left out", clip->name());
    }
    if (action) action(added);
}

std::shared_ptr<SoundData> SoundManager::AddSound(std::shared_ptr<const hd::AudioClip> clip) {
    return AddSound(std::make_shared<SoundData>(std::move(clip), 1.0f));
}

std::shared_ptr<SoundData> SoundManager::AddSound(const std::shared_ptr<SoundData>& sound) {
    if (!sound || !sound->isEnable()) return nullptr;
    SoundPlayer* p = player(sound->type);
    return p ? p->Add(sound) : nullptr;
}

// Music is skipped here, and so also in the list overload, which calls this one. The overloads
// that take a kind, or nothing, do remove music.
void SoundManager::UnloadSound(const std::shared_ptr<SoundData>& sound) {
    if (!sound || !sound->isEnable() || sound->type == eAudioClipType::BGM) return;
    UnloadSound(sound->type, sound->id);
}

void SoundManager::UnloadSound(eAudioClipType type, int sound_id) {
    if (SoundPlayer* p = player(type)) p->Remove(sound_id);
}

void SoundManager::UnloadSound(eAudioClipType type) {
    if (SoundPlayer* p = player(type)) p->RemoveAll();
}

void SoundManager::UnloadSound() {
    for (auto& p : _sounds)
        if (p) p->RemoveAll();
}

void SoundManager::UnloadSound(const SoundList& list) {
    for (const auto& sound : list) UnloadSound(sound);
}

void SoundManager::Play(const std::shared_ptr<SoundData>& sound, bool is_loop, bool is_single, float delay) {
    if (!sound || !sound->isEnable()) return;
    // The final false is the fade flag, so sounds started through here begin without a fade-in.
    if (SoundPlayer* p = player(sound->type)) p->Play(sound, is_loop, is_single, delay, false);
}

void SoundManager::PlaySE(int sound_id, bool is_loop, bool is_single, float delay) {
    auto sound = player(eAudioClipType::SE)->Find(sound_id);
    if (!sound) {
        hd::Log::Warning(kTag, "no sound effect {}", sound_id);
        return;
    }
    Play(sound, is_loop, is_single, delay);
}

void SoundManager::PlayVoice(int sound_id, bool is_loop, bool is_single, float delay) {
    auto sound = player(eAudioClipType::Voice)->Find(sound_id);
    if (!sound) {
        hd::Log::Warning(kTag, "no voice {}", sound_id);
        return;
    }
    Play(sound, is_loop, is_single, delay);
}

Routine SoundManager::PlayBGM(int sound_id, float fade_time, bool is_replay, bool is_loop) {
    return Co::Run(PlayBGMRoutine(sound_id, fade_time, is_replay, is_loop), Co::eType::Update, gameObject());
}

// Waits out a music load in progress, so a second request for the same number can find the stored
// sound instead of loading it again. The check repeats because another waiting request may have
// started a load meanwhile.
Routine SoundManager::PlayBGMRoutine(int sound_id, float fade_time, bool is_replay, bool is_loop) {
    while (_loading_bgm_count > 0) co_yield nullptr;
    SoundPlayer& bgm = *player(eAudioClipType::BGM);

    // Music already playing keeps its loop setting and fade time unless is_replay is set. A replay
    // cuts the old playback at once and fades in only if the stored time is positive.
    if (bgm.IsPlaying(sound_id)) {
        if (is_replay) {
            bgm.Stop(false, sound_id);
            bgm.setFadeTime(fade_time);
            bgm.Play(bgm.Find(sound_id), is_loop, true, 0.0f, bgm.fadeTime() > 0.0f);
        }
        co_return;
    }

    if (!bgm.Find(sound_id)) {
        auto loading = hd::HoldCount(this, _loading_bgm_count);
        std::shared_ptr<const hd::AudioClip> clip;
        auto loader = AssetBundleLoader::Create(std::string(WithoutTrailingSlash(BGM_DIR_PATH)));
        co_yield loader->waitReady();
        // Padded to four digits: 10 asks for BGM_0010, which SoundData::ParseName reads back as
        // 10.
        co_yield loader->LoadAssetRoutine<hd::AudioClip>(fmt::format("BGM_{:04}", sound_id),
                                                         [&clip](auto loaded) { clip = std::move(loaded); });
        // The shared pointer in clip keeps the audio alive after the loader is disposed.
        loader->Dispose();
        loading.Run();
        if (!clip) {
            hd::Log::Error(kTag, "music {} is missing; nothing plays", sound_id);
            co_return;
        }
        AddSound(clip);
    }

    // Looked up again because AddSound may refuse the clip, or file it under the number in the
    // clip's own name, which need not be sound_id.
    auto sound = bgm.Find(sound_id);
    if (!sound) {
        hd::Log::Error(kTag, "music {} did not load under its number", sound_id);
        co_return;
    }
    // Set before Stop so that the fade-out can use the new time. Stop comes before Play because it
    // names no number and would otherwise reach the new music as well.
    bgm.setFadeTime(fade_time);
    const bool is_fade = bgm.fadeTime() > 0.0f;
    bgm.Stop(is_fade);
    bgm.Play(sound, is_loop, true, 0.0f, is_fade);
}

float SoundManager::GetVolume(eAudioClipType type) const {
    const SoundPlayer* p = player(type);
    return p ? p->volume() : 0.0f;
}

void SoundManager::SetVolume(eAudioClipType type, float volume) {
    if (SoundPlayer* p = player(type)) p->setVolume(volume);
}

// Without an _is_bgm_off callback the music counts as on and gets the default volume.
void SoundManager::SetVolumeDefaultBGM() {
    const bool is_off = _is_bgm_off && _is_bgm_off();
    SetVolume(eAudioClipType::BGM, is_off ? 0.0f : BGM_VOLUME_DEFAULT);
}

void SoundManager::SetVolumeDefaultSE() {
    const bool is_off = _is_bgm_off && _is_bgm_off();
    SetVolume(eAudioClipType::SE, is_off ? 0.0f : SE_VOLUME_DEFAULT);
}

void SoundManager::PauseBGM(bool is_paused) {
    player(eAudioClipType::BGM)->Pause(is_paused);
}

void SoundManager::Stop() {
    for (auto& p : _sounds)
        if (p) p->Stop(false);
}

void SoundManager::Stop(eAudioClipType type) {
    if (SoundPlayer* p = player(type)) p->Stop(false);
}

void SoundManager::Stop(const std::shared_ptr<SoundData>& sound, bool is_fade) {
    if (sound) Stop(sound->type, sound->id, is_fade);
}

void SoundManager::Stop(eAudioClipType type, int sound_id, bool is_fade) {
    // A negative number, such as the -1 of a name that did not parse, is ignored.
    if (SoundPlayer* p = player(type); p && sound_id >= 0) p->Stop(is_fade, sound_id);
}

bool SoundManager::IsPlaying(const std::shared_ptr<SoundData>& sound) const {
    const SoundPlayer* p = sound ? player(sound->type) : nullptr;
    return p && p->IsPlaying(sound->id);
}

bool SoundManager::IsPlayingSE(int id) const {
    return player(eAudioClipType::SE)->IsPlaying(id);
}
bool SoundManager::IsPlayingVoice(int id) const {
    return player(eAudioClipType::Voice)->IsPlaying(id);
}
bool SoundManager::IsPlayingBGM(int id) const {
    return player(eAudioClipType::BGM)->IsPlaying(id);
}

// Returns -1 for a missing sound, since 0 could be real progress.
float SoundManager::GetProgress(const std::shared_ptr<SoundData>& sound) const {
    return sound ? GetProgress(sound->type, sound->id) : -1.0f;
}

float SoundManager::GetProgress(eAudioClipType type, int id) const {
    const SoundPlayer* p = player(type);
    return p ? p->GetProgress(id) : -1.0f;
}

float SoundManager::GetLength(const std::shared_ptr<SoundData>& sound) const {
    return sound ? GetLength(sound->type, sound->id) : -1.0f;
}

float SoundManager::GetLength(eAudioClipType type, int id) const {
    const SoundPlayer* p = player(type);
    return p ? p->GetLength(id) : -1.0f;
}

int SoundManager::GetLastPlayBGMId() const {
    return player(eAudioClipType::BGM)->GetLastPlayId();
}

bool SoundManager::IsExist(eAudioClipType type, int id) const {
    const SoundPlayer* p = player(type);
    return p && p->Find(id) != nullptr;
}

// Writes to the shared SoundData, so each holder sees the new value. At 0 or below, isEnable()
// turns false and later Play calls drop the sound until the volume is raised.
void SoundManager::ChangeVolume(eAudioClipType type, int id, float value) {
    if (const SoundPlayer* p = player(type))
        if (auto sound = p->Find(id)) sound->volume = value;
}

// Copies the pointers, so the list keeps its sounds alive even if they are unloaded later.
SoundManager::SoundList SoundManager::GetSoundList(eAudioClipType type) const {
    SoundList list;
    if (const SoundPlayer* p = player(type))
        for (const auto& [id, sound] : p->soundList()) list.push_back(sound);
    return list;
}

void SoundManager::SetPitch(eAudioClipType type, float pitch, bool keep_time) {
    if (SoundPlayer* p = player(type)) p->SetPitch(pitch, keep_time);
}

}  // namespace NUK
