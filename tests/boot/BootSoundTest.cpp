// The boot applies the player's music setting from the progress record when it leaves the logo part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "BootRun.h"
#include "boot/Boot.h"
#include "data/save/SaveDataHolder.h"
#include "framework/cipher/Aes.h"
#include "framework/part/PartManager.h"
#include "framework/sound/SoundManager.h"
#include "level/settings/GameConstant.h"
#include "platform/app/Engine.h"
#include "platform/io/Paths.h"

namespace {

class BootSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("boot_sound_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        hd::Paths::SetPersistentDataPath(_dir.string());
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        NUK::Aes::Unload();
    }
    void TearDown() override {
        _run.reset();
        GameConstant::SetSettings(nullptr);
        std::filesystem::remove_all(_dir);
    }
    /// A start of the game, booted (the bot agreeing to the policy) until the main part runs; the
    /// music volume it ends with.
    float StartAndReadMusicVolume() {
        _run.reset();
        _run = std::make_unique<BootRun>(true);
        _run->UntilMain();
        EXPECT_TRUE(BootRun::InMain());
        return NUK::SoundManager::instance()->GetVolume(NUK::eAudioClipType::BGM);
    }
    std::unique_ptr<BootRun> _run;
    std::filesystem::path _dir;
};

TEST_F(BootSoundTest, StoredMusicSettingIsAppliedAtStartAndFollowsLaterChanges) {
    EXPECT_FLOAT_EQ(StartAndReadMusicVolume(), NUK::SoundManager::_BGM_VOLUME_DEFAULT);

    SaveDataHolder::instance()->system_data.setOptionFlag(SystemSaveData::eOptionFlag::BGMOff, true);
    SaveDataHolder::instance()->SystemSave();
    EXPECT_FLOAT_EQ(StartAndReadMusicVolume(), 0.0f);

    // The options panel toggles the flag and re-applies the setting through the same query.
    SaveDataHolder::instance()->system_data.setOptionFlag(SystemSaveData::eOptionFlag::BGMOff, false);
    NUK::SoundManager::instance()->SetVolumeDefaultBGM();
    EXPECT_FLOAT_EQ(NUK::SoundManager::instance()->GetVolume(NUK::eAudioClipType::BGM),
                    NUK::SoundManager::_BGM_VOLUME_DEFAULT);
}

}  // namespace
