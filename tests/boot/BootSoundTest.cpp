// The boot applies the player's music setting from the progress record when it leaves the logo part.
#include <gtest/gtest.h>

#include "BootFixture.h"
#include "data/save/SaveDataHolder.h"
#include "framework/sound/SoundManager.h"

namespace {

class BootSoundTest : public BootFixture {
protected:
    /// A start of the game; the music volume it ends with.
    float StartAndReadMusicVolume() {
        StartWithBot();
        return NUK::SoundManager::instance()->GetVolume(NUK::eAudioClipType::BGM);
    }
};

TEST_F(BootSoundTest, StoredMusicSettingIsAppliedAtStartAndFollowsLaterChanges) {
    EXPECT_FLOAT_EQ(StartAndReadMusicVolume(), NUK::SoundManager::BGM_VOLUME_DEFAULT);

    SaveDataHolder::instance()->system_data.setOptionFlag(SystemSaveData::eOptionFlag::BGMOff, true);
    SaveDataHolder::instance()->SystemSave();
    EXPECT_FLOAT_EQ(StartAndReadMusicVolume(), 0.0f);

    // The options panel toggles the flag and re-applies the setting through the same query.
    SaveDataHolder::instance()->system_data.setOptionFlag(SystemSaveData::eOptionFlag::BGMOff, false);
    NUK::SoundManager::instance()->SetVolumeDefaultBGM();
    EXPECT_FLOAT_EQ(NUK::SoundManager::instance()->GetVolume(NUK::eAudioClipType::BGM),
                    NUK::SoundManager::BGM_VOLUME_DEFAULT);
}

}  // namespace
