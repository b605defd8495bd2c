/*
 * Drives the settings panel as the title hosts it: placed in a canvas from layout text, opened,
 * tapped and closed. The switches are backed by option_flag in the shared save record, so the
 * tests set the flags before opening and read them back after a tap. Opening and closing return
 * before the slide is over, and frames must be run to see the panel move. Sound is checked through
 * the volumes of the sound manager, vibration and links through the event log.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenPackFixture.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_License.h"
#include "framework/routine/Coroutine.h"
#include "framework/sound/SoundManager.h"
#include "level/settings/GameConstant.h"
#include "platform/content/LayoutLoader.h"
#include "platform/device/DeviceInfo.h"
#include "screens/ScreensLayoutTypes.h"
#include "screens/option/Item_Option.h"

using eOptionFlag = SystemSaveData::eOptionFlag;

namespace {

// The title places the panel in its own canvas like this.
constexpr const char* kHost = R"({"name": "Host",
  "components": [{"type": "Canvas", "sortingOrder": 10},
                 {"type": "CanvasScaler", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                  "matchWidthOrHeight": 0.5}],
  "children": [{"name": "Option", "prefab": "layouts/Item_Option.json"}]})";

class ItemOptionTest : public ScreenPackFixture {
protected:
    void SetUp() override {
        ScreenPackFixture::SetUp();
        RegisterScreensLayoutTypes();
        BuildPack({"layouts/Canvas_License.json"});
        // Ties the sound manager to the record, so that the music follows the flag the switch
        // changes.
        NUK::SoundManager::instance()->SetBGMOffQuery(
            [] { return Record().isOptionFlag(eOptionFlag::BGMOff); });
        hd::LayoutResult host = hd::LayoutLoader::LoadFromText(kHost, "layouts/OptionHost.json");
        ASSERT_TRUE(host) << host.error;
        root = hd::Instantiate(*host.root);
        option = root->GetComponentInChildren<Item_Option>();
        ASSERT_NE(option, nullptr);
        Frame();  // lays the canvas out
    }
    static SystemSaveData& Record() { return SaveDataHolder::instance()->system_data; }
    // The path must name an existing child. Only the child's own active flag is read, not whether
    // its parents are shown.
    bool Shown(const char* path) const { return option->transform()->Find(path)->gameObject()->activeSelf(); }
    // The slide is a vertical scale, 0 when shut and 1 when fully open.
    float PanelHeight() const { return option->transform()->Find("Panel")->localScale().y; }
    void Tap(const std::string& path) {
        TapNextFrame(option->gameObject(), path);
        // The extra frames let the tap be delivered and handled before the caller checks anything.
        Frame(2);
    }
    static float Music() { return NUK::SoundManager::instance()->GetVolume(NUK::eAudioClipType::BGM); }
    static float Effects() { return NUK::SoundManager::instance()->GetVolume(NUK::eAudioClipType::SE); }

    hd::GameObject* root = nullptr;
    Item_Option* option = nullptr;
};

TEST_F(ItemOptionTest, TheSwitchesShowTheRecordsSettingsWhenItOpens) {
    EXPECT_EQ(PanelHeight(), 0.0f) << "created shut";
    EXPECT_FALSE(option->isOpen());
    struct Case {
        // Bit 1 turns the music off and bit 2 the vibration, so 3 turns off both. -1 has every bit
        // set, yet must not read as everything off.
        int flags;
        bool music_on, vibration_on;
    } cases[] = {{0, true, true},
                 {1, false, true},
                 {2, true, false},
                 {3, false, false},
                 {-1, true, true}};  // a negative value reads as every setting on
    for (const Case& c : cases) {
        // Set before opening, because that is when the switches take their look from the record.
        Record().option_flag = c.flags;
        RunToEnd(option->Open());
        EXPECT_TRUE(option->isOpen());
        EXPECT_EQ(Shown("Panel/Sound/On"), c.music_on) << c.flags;
        EXPECT_EQ(Shown("Panel/Sound/Off"), !c.music_on) << c.flags;
        EXPECT_EQ(Shown("Panel/Vibration/On"), c.vibration_on) << c.flags;
        EXPECT_EQ(Shown("Panel/Vibration/Off"), !c.vibration_on) << c.flags;
        // An immediate close leaves the panel shut, so the next case starts from a fresh opening.
        RunToEnd(option->Close(true));
    }
    const auto* version = option->transform()->Find("Panel/Version")->gameObject()->GetComponent<hd::Text>();
    EXPECT_EQ(version->text(), "Version " + hd::DeviceInfo::Version());
}

TEST_F(ItemOptionTest, ItSlidesOpenAndShutAndAnImmediateCloseShowsItShutAtOnce) {
    EXPECT_EQ(RunToEnd(option->Open()), 0) << "one step";
    Frame(30);
    EXPECT_FLOAT_EQ(PanelHeight(), 1.0f);
    RunToEnd(option->Close(false));
    Frame(3);
    // Three frames are too few to finish the slide, which shows that this close is gradual.
    EXPECT_GT(PanelHeight(), 0.0f) << "still sliding shut";
    Frame(30);
    EXPECT_NEAR(PanelHeight(), 0.0f, 1e-4f);

    RunToEnd(option->Open());
    Frame(3);
    ASSERT_GT(PanelHeight(), 0.0f) << "sliding open";
    RunToEnd(option->Close(true));
    EXPECT_FALSE(option->isOpen());
    // The immediate close sets the height outright, so it is compared exactly, unlike the end of
    // the slide above.
    EXPECT_EQ(PanelHeight(), 0.0f);
    // If the opening slide were still running, it would lift the panel again during these frames.
    Frame(10);
    EXPECT_EQ(PanelHeight(), 0.0f) << "and stays shut";
}

TEST_F(ItemOptionTest, TheSoundSwitchMutesAndRestoresTheMusicAndTheEffects) {
    RunToEnd(option->Open());
    Frame(30);
    // Both volumes must start above zero, or the zeros after the tap would prove nothing.
    ASSERT_GT(Music(), 0.0f);
    ASSERT_GT(Effects(), 0.0f);
    // The visible child shows the current state, so tapping On switches the sound off and tapping
    // Off switches it back on.
    Tap("Panel/Sound/On");
    EXPECT_TRUE(Record().isOptionFlag(eOptionFlag::BGMOff));
    EXPECT_TRUE(Shown("Panel/Sound/Off"));
    EXPECT_FALSE(Shown("Panel/Sound/On"));
    EXPECT_EQ(Music(), 0.0f);
    EXPECT_EQ(Effects(), 0.0f);
    Tap("Panel/Sound/Off");
    EXPECT_FALSE(Record().isOptionFlag(eOptionFlag::BGMOff));
    EXPECT_TRUE(Shown("Panel/Sound/On"));
    EXPECT_EQ(Music(), NUK::SoundManager::BGM_VOLUME_DEFAULT);
    EXPECT_EQ(Effects(), NUK::SoundManager::SE_VOLUME_DEFAULT);
}

TEST_F(ItemOptionTest, TheVibrationSwitchPulsesOnlyWhenSwitchedOn) {
    // -1 already has the vibration bit set, so just setting that bit would change nothing. It must
    // first be taken as no flags, which is also why the music flag has to be clear at the end.
    Record().option_flag = -1;  // as an old record may hold it: the switch must still work
    RunToEnd(option->Open());
    Frame(30);
    Tap("Panel/Vibration/On");
    EXPECT_TRUE(Record().isOptionFlag(eOptionFlag::VibrationOff));
    EXPECT_TRUE(Shown("Panel/Vibration/Off"));
    // The flag is stored before any pulse could be felt, so switching off stays silent; the later
    // count of one belongs to switching on.
    EXPECT_TRUE(Events("vibrate").empty()) << "switched off: not felt";
    Tap("Panel/Vibration/Off");
    EXPECT_FALSE(Record().isOptionFlag(eOptionFlag::VibrationOff));
    EXPECT_TRUE(Shown("Panel/Vibration/On"));
    EXPECT_EQ(Events("vibrate").size(), 1u);
    EXPECT_FALSE(Record().isOptionFlag(eOptionFlag::BGMOff)) << "the other switch is left alone";
}

TEST_F(ItemOptionTest, TheLinksOpenTheAddressesAndTheLicences) {
    // The licence dialog has to be ready before the link is tapped, since the panel only opens it.
    auto* license = RentInitialized<Menu_License>("Canvas_License");
    ASSERT_NE(license, nullptr);
    RunToEnd(option->Open());
    Frame(30);
    Tap("Panel/Links/Terms");
    Tap("Panel/Links/Privacy");
    const auto urls = Events("url");
    // The size is asserted first because both entries are then read by index, in the order of the
    // taps.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0]["url"], GameConstant::settings().TermsOfUseURL);
    EXPECT_EQ(urls[1]["url"], GameConstant::settings().LisencePolicyURL);
    Tap("Panel/Links/License");
    EXPECT_TRUE(license->isOpen());
    EXPECT_TRUE(option->isOpen()) << "the panel stays behind the licences";
}

}  // namespace
