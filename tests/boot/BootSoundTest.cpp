// The boot applies the player's sound setting from the progress record when it leaves the logo part,
// and every button of the game clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BootFixture.h"
#include "SoundLog.h"
#include "data/save/SaveDataHolder.h"
#include "framework/sound/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"
#include "platform/ui/Button.h"
#include "screens/title/Menu_Title.h"

namespace {

class BootSoundTest : public BootFixture {
protected:
    static float MusicVolume() { return NUK::SoundManager::instance()->GetVolume(NUK::eAudioClipType::BGM); }
    static void SetMusicOff(bool off) {
        SaveDataHolder::instance()->system_data.setOptionFlag(SystemSaveData::eOptionFlag::BGMOff, off);
    }
    /// Presses the title's button at `path` as a click would.
    static void PressOnTitle(const char* path) {
        Menu_Title* title = Menu_Title::Rent();
        ASSERT_NE(title, nullptr);
        hd::Transform* t = title->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        hd::Button* button = t->gameObject()->GetComponent<hd::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Press();
    }
};

TEST_F(BootSoundTest, ButtonsClickAndTheTitlePlaysItsStagesTrackAtTheSoundSwitchsVolume) {
    hd::Paths::SetGeneratedResourcesPath(HD_GENERATED_RESOURCES);  // the synthesized clips
    SoundLog log;
    StartWithBot().Frame(60);
    // The policy's OK, pressed by the bot, clicks; the title shows stage 1 in its environment.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"se 1 1", "bgm 1 1"}));
    SetMusicOff(true);
    SaveDataHolder::instance()->SystemSave();

    StartWithBot().Frame(60);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"volume bgm 0", "volume se 0", "bgm 1 0"}));
    // A title button clicks silently; the options' sound switch turns both kinds back on.
    PressOnTitle("Top/OptionButton");
    _run->Frame(30);
    PressOnTitle("Option/Panel/Sound/Off");
    PressOnTitle("Top/OptionButton");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"se 1 0", "se 1 0", "volume bgm 1", "volume se 1", "se 1 1"}));
}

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
