// The shipped in-game canvas: every widget the screen drives is bound, and the name tags keep to
// the screen in a race.
#include <gtest/gtest.h>

#include <tuple>

#include "SceneFixture.h"
#include "SoundLog.h"
#include "ToneClip.h"

#include "framework/menu/MenuLayoutTypes.h"
#include "framework/routine/Co.h"
#include "framework/sound/SoundManager.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "framework/tween/TweenUtility.h"
#include "level/driver/DriverLayoutTypes.h"
#include "level/driver/Item_InGameCharacterName.h"
#include "level/driver/Item_IngameDialog.h"
#include "level/driver/Item_StartCount.h"
#include "level/driver/Item_Tap.h"
#include "level/driver/Menu_InGame.h"
#include "platform/content/LayoutLoader.h"
#include "platform/io/Paths.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextGraphic.h"

namespace {

class InGameCanvasTest : public SceneFixture {
protected:
    /// The canvas as the game ships it, loaded with the layout types the driver's screen needs.
    static hd::GameObject* ShippedCanvas() {
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        NUK::RegisterTweenLayoutTypes();
        NUK::RegisterMenuLayoutTypes();
        RegisterDriverLayoutTypes();
        return hd::LayoutLoader::Instantiate("layouts/Canvas_InGame.json");
    }
};

TEST_F(InGameCanvasTest, TheShippedCanvasBindsEveryWidget) {
    hd::GameObject* canvas = ShippedCanvas();
    ASSERT_NE(canvas, nullptr);
    auto* menu = canvas->GetComponent<Menu_InGame>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->_level_text && menu->_flavor_text && menu->_gameover_text &&
                menu->_bonus_remained_time_text);
    EXPECT_EQ(menu->_character_position_sliders.size(), 4u);
    EXPECT_TRUE(menu->_player_name);
    EXPECT_EQ(menu->_npc_names.size(), 3u);
    EXPECT_TRUE(menu->_item_start_count && menu->_item_tap && menu->_item_ingame_dialog);
    for (const char* group :
         {"bonus_in", "normal_in", "bonus_start", "normal_start", "flavor", "gameover", "bgm_ticker_in"})
        EXPECT_FALSE(NUK::TweenUtility::GetTweens(canvas, group, true).empty()) << group;
    EXPECT_NE(menu->_danger_time_color.g, 1.0f) << "the danger colour is set in the canvas";
}

TEST_F(InGameCanvasTest, TheRaceStartShowsTheProgressBarsOrTheBonusTimerAtTheTop) {
    // Both sit at the top in the middle: a normal race shows the four runners' bars, a bonus
    // stage (the player alone, against the clock) its timer.
    hd::GameObject* canvas = ShippedCanvas();
    ASSERT_NE(canvas, nullptr);
    auto alpha = [canvas](const char* path) {
        hd::Transform* t = canvas->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<hd::CanvasGroup>()->alpha() : -1.0f;
    };
    const NUK::TweenList tweens = NUK::TweenUtility::GetTweens(canvas, "", true);
    NUK::TweenUtility::Reset(tweens, "", false, true);  // at rest, as a rented screen waits
    for (const auto& [group, progress, timer] :
         {std::tuple{"normal_start", 1.0f, 0.0f}, std::tuple{"bonus_start", 0.0f, 1.0f}}) {
        NUK::TweenUtility::Reset(tweens);  // as the screen's opening does
        NUK::TweenUtility::Play(tweens, group);
        Frame(30);
        EXPECT_FLOAT_EQ(alpha("Hud/Progress"), progress) << group;
        EXPECT_FLOAT_EQ(alpha("Hud/Timer"), timer) << group;
    }
}

TEST_F(InGameCanvasTest, TheStartCountBeepsOnEachStepAndGoesAtTheSoundSwitchsVolume) {
    hd::GameObject* canvas = ShippedCanvas();
    ASSERT_NE(canvas, nullptr);
    Item_StartCount* count = canvas->GetComponent<Menu_InGame>()->_item_start_count.get();
    ASSERT_NE(count, nullptr);
    NUK::SoundManager* sound = NUK::SoundManager::instance();
    for (const char* clip : {"SE_0006", "SE_0007"}) sound->AddSound(ToneClip(clip, 0.2f));
    bool sound_off = false;
    sound->SetBGMOffQuery([&] { return sound_off; });
    struct Case {
        bool skip, off;
        std::vector<std::string> heard;
    } cases[] = {
        {false, false, {"se 6 1", "se 6 1", "se 6 1", "se 7 1"}},
        {true, false, {"se 7 1"}},
        {false, true, {"se 6 0", "se 6 0", "se 6 0", "se 7 0"}},
    };
    for (const Case& c : cases) {
        sound_off = c.off;
        sound->SetVolumeDefaultSE();
        SoundLog log;
        NUK::Routine routine = NUK::Co::Run(count->StartCount(c.skip));
        // Each step's beep comes as its caption starts, not all at once.
        EXPECT_EQ(log.lines().size(), 1u) << c.skip << c.off;
        for (int i = 0; i < 600 && NUK::Co::IsRun(routine); ++i) Frame();
        EXPECT_FALSE(NUK::Co::IsRun(routine));
        EXPECT_EQ(log.lines(), c.heard) << c.skip << c.off;
    }
}

TEST_F(InGameCanvasTest, ARaceTagOffScreenStaysAtTheEdgePointingAtItsRunner) {
    using Tag = Item_InGameCharacterName;
    struct Case {
        hd::Vector2 screen;
        bool behind, upright;
        hd::Vector2 position;
        bool turned;
    };
    const Case cases[] = {
        {{0.1f, 0.2f}, false, false, {0.1f, 0.2f}, false},     // inside: where its runner is, upright
        {{0.6f, 0.1f}, false, false, {0.4f, 0.1f}, true},      // off the right edge: clamped and turned
        {{-0.3f, -0.7f}, false, false, {-0.3f, -0.4f}, true},  // below
        {{0.1f, 0.38f}, false, false, {0.1f, 0.38f}, true},    // in the top band: turned, within the clamp
        {{0.2f, 0.3f}, true, false, {-0.2f, -0.3f}, false},    // behind the camera: mirrored
        {{0.2f, -0.3f}, true, false, {0.2f, -0.3f}, false},    // behind but below the middle: as is
        {{0.9f, 0.9f}, false, true, {0.9f, 0.9f}, false},      // before the race: upright and unclamped
    };
    for (const Case& c : cases) {
        const Tag::Placement p = Tag::Place(c.screen, c.behind, c.upright);
        EXPECT_NEAR(p.position.x, c.position.x, 1e-5f) << c.screen.x << ", " << c.screen.y;
        EXPECT_NEAR(p.position.y, c.position.y, 1e-5f) << c.screen.x << ", " << c.screen.y;
        EXPECT_EQ(hd::Quaternion::Angle(p.rotation, hd::Quaternion::identity()) > 1.0f, c.turned)
            << c.screen.x << ", " << c.screen.y;
    }
    // Off the right edge the tag's up axis points back left, towards its runner.
    const hd::Vector3 up = Tag::Place({0.7f, 0.0f}, false, false).rotation * hd::Vector3::up();
    EXPECT_NEAR(up.x, -1.0f, 1e-4f);
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
}

}  // namespace
