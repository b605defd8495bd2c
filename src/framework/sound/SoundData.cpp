/*
 * Derives a clip's kind and number from its name on construction and answers whether the result is
 * playable. A name that does not parse leaves Invalid and -1, which isEnable rejects.
 */
#include "framework/sound/SoundData.h"

#include <charconv>
#include <string>

namespace NUK {
namespace {

// Searches again from the same position, because erasing pulls the following text there. The
// searched text must not be empty, or the loop would never end.
void EraseAll(std::string& text, std::string_view what) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

}  // namespace

SoundData::SoundData(std::shared_ptr<const hd::AudioClip> clip_, float volume_)
    : volume(volume_), clip(std::move(clip_)) {
    if (clip) ParseName(clip->name(), type, id);
}

void SoundData::ParseName(std::string_view name, eAudioClipType& type, int& id) {
    type = eAudioClipType::Invalid;
    id = -1;
    const size_t first = name.find('_');
    if (first == std::string_view::npos) return;
    const std::string_view kind = name.substr(0, first);
    eAudioClipType parsed_type = eAudioClipType::Invalid;
    if (kind == BGM_PREFIX)
        parsed_type = eAudioClipType::BGM;
    else if (kind == VOICE_PREFIX)
        parsed_type = eAudioClipType::Voice;
    else if (kind == SE_PREFIX)
        parsed_type = eAudioClipType::SE;
    else
        return;

    // Only the text up to a second underscore counts: SE_0003[A]_x gives 0003[A], then 0003, then
    // 3.
    const size_t second_end = name.find('_', first + 1);
    std::string number(name.substr(
        first + 1, second_end == std::string_view::npos ? std::string_view::npos : second_end - first - 1));
    EraseAll(number, "[A]");
    EraseAll(number, "[R]");
    int value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole text must be a number that fits an int, so 12a is refused and neither output is
    // set.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size()) return;
    type = parsed_type;
    id = value;
}

bool SoundData::isEnable() const {
    return clip && id >= 0 && type != eAudioClipType::Invalid && volume > 0.0f;
}

}  // namespace NUK
