#pragma once
#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace NUK {

/// Kinds of clip, each with its own player. Reached as SoundManager::eAudioClipType.
enum class eAudioClipType : int { Invalid = -1, BGM = 0, SE = 1, Voice = 2, Max = 3 };

/// One playable clip: its kind and number come from the clip's name ("BGM_0010" is music 10,
/// "SE_0003[A]" is sound effect 3).
class SoundData {
public:
    static constexpr std::string_view BGM_PREFIX = "BGM";
    static constexpr std::string_view SE_PREFIX = "SE";
    static constexpr std::string_view VOICE_PREFIX = "Voice";

    SoundData(std::shared_ptr<const hd::AudioClip> clip, float volume = 1.0f);

    /// Kind and number of a clip name; Invalid and -1 when either is missing.
    static void ParseName(std::string_view name, eAudioClipType& type, int& id);

    int id = -1;
    eAudioClipType type = eAudioClipType::Invalid;
    float volume = 1.0f;
    std::shared_ptr<const hd::AudioClip> clip;

    /// A clip, a number, a known kind and an audible volume.
    bool isEnable() const;
};

}  // namespace NUK
