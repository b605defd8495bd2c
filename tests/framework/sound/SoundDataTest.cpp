/*
 * Builds SoundData from short tone clips and checks what it reads out of the clip name, and when
 * it reports itself usable.
 */
#include <gtest/gtest.h>

#include "ToneClip.h"
#include "framework/sound/SoundData.h"

namespace {

using NUK::eAudioClipType;

// The prefix must match in case. Bracketed tags before or after the digits are passed over, so
// "SE_[A]0007[R]" gives 7, and "_loud" may follow them, but a letter directly after the digits, as
// in "BGM_12x", makes the whole name invalid.
TEST(SoundDataTest, KindAndNumberComeFromTheClipName) {
    struct Case {
        const char* name;
        eAudioClipType type;
        int id;
    } cases[] = {
        {"BGM_0010", eAudioClipType::BGM, 10},       {"SE_0003[A]", eAudioClipType::SE, 3},
        {"Voice_0002[R]", eAudioClipType::Voice, 2}, {"SE_[A]0007[R]", eAudioClipType::SE, 7},
        {"SE_0004_loud", eAudioClipType::SE, 4},     {"Jingle_1", eAudioClipType::Invalid, -1},
        {"bgm_0001", eAudioClipType::Invalid, -1},   {"BGM", eAudioClipType::Invalid, -1},
        {"BGM_", eAudioClipType::Invalid, -1},       {"BGM_12x", eAudioClipType::Invalid, -1},
        {"SE_[A]", eAudioClipType::Invalid, -1},
    };
    for (const Case& c : cases) {
        NUK::SoundData sound(ToneClip(c.name, 0.1f));
        EXPECT_EQ(sound.type, c.type) << c.name;
        EXPECT_EQ(sound.id, c.id) << c.name;
        EXPECT_EQ(sound.isEnable(), c.id >= 0) << c.name;
    }
}

TEST(SoundDataTest, UsableOnlyWithAClipANonNegativeNumberAndVolume) {
    EXPECT_FALSE(NUK::SoundData(ToneClip("SE_0001", 0.1f), 0.0f).isEnable());
    EXPECT_FALSE(NUK::SoundData(ToneClip("SE_-1", 0.1f)).isEnable());
    EXPECT_FALSE(NUK::SoundData(nullptr).isEnable());
    EXPECT_TRUE(NUK::SoundData(ToneClip("SE_0001", 0.1f), 0.2f).isEnable());
}

}  // namespace
