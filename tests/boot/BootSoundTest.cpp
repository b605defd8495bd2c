// The boot applies the player's music setting from the progress record when it leaves the logo part.
#include <gtest/gtest.h>

#include "BootFixture.h"
#include "data/save/SaveDataHolder.h"
#include "framework/sound/SoundManager.h"

namespace {

class BootSoundTest : public BootFixture {
protected:
    static float MusicVolume() { return NUK::SoundManager::instance()->GetVolume(NUK::eAudioClipType::BGM); }
    static void SetMusicOff(bool off) {
        SaveDataHolder::instance()->system_data.setOptionFlag(SystemSaveData::eOptionFlag::BGMOff, off);
    }
};

TEST_F(BootSoundTest, StoredMusicSettingIsAppliedAtStartAndFollowsLaterChanges) {
    StartWithBot();
    EXPECT_FLOAT_EQ(MusicVolume(), NUK::SoundManager::BGM_VOLUME_DEFAULT);
    SetMusicOff(true);
    SaveDataHolder::instance()->SystemSave();

    // A new start reads the stored flag: a boot that left the volume alone would play at the default.
    StartWithBot();
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);

    // The options panel toggles the live record and re-applies the setting through the query the
    // boot installed, in both directions.
    SetMusicOff(false);
    NUK::SoundManager::instance()->SetVolumeDefaultBGM();
    EXPECT_FLOAT_EQ(MusicVolume(), NUK::SoundManager::BGM_VOLUME_DEFAULT);
    SetMusicOff(true);
    NUK::SoundManager::instance()->SetVolumeDefaultBGM();
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
}

}  // namespace
