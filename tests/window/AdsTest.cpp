// Boots the game in a real window (under Xvfb) with the bot as the player, then photographs a
// house banner, a rewarded clip in progress and, offline, the error dialog of a rewarded action.
#include <gtest/gtest.h>

#include <string>

#include "ScratchDataFolder.h"
#include "ScreenRect.h"
#include "ScreenWait.h"
#include "Screenshot.h"
#include "ShotBook.h"
#include "WindowRun.h"
#include "WindowScript.h"
#include "boot/AutoPlayer.h"
#include "boot/Boot.h"
#include "dialogs/Menu_Error.h"
#include "framework/menu/MenuManager.h"
#include "framework/part/PartManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/Application.h"
#include "platform/device/Connectivity.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/ads/Menu_Ads.h"

using namespace hd;

namespace {

// Script fills this while the window runs, and the test body reads it after RunInWindow has
// returned. The flags start as false, so a script that stops early shows up as a failed check.
struct Observed : ShotBook {
    bool granted_online = false, granted_offline = false, done = false;
};
Observed g;

// Main being the current part is not enough while a transit is still under way, so both conditions
// must hold.
bool InMainPart() {
    auto* parts = NUK::PartManager::instance();
    return parts->currentPart() == NUK::PartDefinitions::ePart::Main && !parts->isTransiting();
}

// Paths are relative to the AdNetwork(Clone) root, so "Banner/Label" serves both as the lookup
// here and as the key in g.rects.
Transform* Part(const char* path) {
    return LocalAdNetwork::instance()->transform()->Find(std::string("AdNetwork(Clone)/") + path);
}

// Once the main part runs: the three scenes one after the other.
NUK::Routine Script() {
    // Found by the name the test body gives the object. Both rewarded coroutines are started on
    // it.
    GameObject* self = GameObject::Find("AdsObserver");
    Menu_Ads* ads = Menu_Ads::Rent();
    if (!ads) co_return;
    co_yield ads->Open(Menu_Ads::eAdsType::BannerSmall);
    while (!ads->GetIsOpenBannar()) co_yield nullptr;
    co_yield WaitFrames(3);
    g.Shot("banner");
    // There is no yield between the shot and the notes, so the rectangles belong to the same frame
    // as the picture.
    for (const char* path : {"Banner", "Banner/Label", "Banner/Headline"}) g.Note(path, Part(path));
    co_yield ads->Open(Menu_Ads::eAdsType::RequestBannerLarge);
    while (!ads->GetIsOpenBannar()) co_yield nullptr;
    co_yield WaitFrames(3);
    g.Shot("rectangle");
    for (const char* path : {"Rectangle", "Rectangle/Headline", "Rectangle/Body"}) g.Note(path, Part(path));
    co_yield ads->Close();

    // Started as a coroutine of its own instead of being yielded on, so that this script can take
    // a picture while the clip is still playing. The handle then tells when the action has ended.
    NUK::Routine watch =
        NUK::Co::Run(Menu_Ads::RewardedAction([] { g.granted_online = true; }), NUK::Co::eType::Update, self);
    while (LocalAdNetwork::instance()->videoElapsed() < 2.0f) co_yield nullptr;
    g.Shot("rewarded_clip");
    for (const char* path : {"Video", "Video/Close", "Video/Countdown", "Video/Progress", "Video/Title"})
        g.Note(path, Part(path));
    while (NUK::Co::IsRun(watch)) co_yield nullptr;

    // Set only after the first action has ended, so the online reward cannot be affected.
    Connectivity::SetOffline(true);
    watch = NUK::Co::Run(Menu_Ads::RewardedAction([] { g.granted_offline = true; }), NUK::Co::eType::Update,
                         self);
    Menu_Error* error = NUK::MenuManager::instance()->Get<Menu_Error>("Canvas_Error");
    while (!Settled(error)) co_yield nullptr;
    co_yield WaitFrames(3);
    g.Shot("offline_error");
    // The dialog does not hang under the ad network, so it is searched directly and not through
    // Part.
    g.Note("Error/Window", error->transform()->Find("Window"));
    while (NUK::Co::IsRun(watch)) co_yield nullptr;  // the bot taps OK
    // Reached only when all three scenes have run through; the early return above leaves it false.
    g.done = true;
    Application::current()->Quit();
}

bool Near(Rgb p, int r, int gr, int b) {
    return NearRgb(p, r, gr, b, 14);
}

TEST(AdsWindowTest, ShowsAHouseBannerARewardedClipAndTheOfflineError) {
    g.Plan("ad_", {"banner", "rectangle", "rewarded_clip", "offline_error"});
    const ScratchDataFolder data("ads_window");

    ASSERT_TRUE(RunInWindow(20000, [] {
        Boot::BuildFirstScene();
        // The script sends no taps itself, so dismissing the error dialog is left to this bot.
        // Without it the last wait in Script would have nobody to end it.
        GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(7u, AutoPlayer::eMode::Dialogs);
        GameObject::Create("AdsObserver")->AddComponent<WindowScript>(Script, 90.0f, InMainPart);
    }));
    // The offline switch is static and Script leaves it on, so it is put back before an assert can
    // leave the test.
    Connectivity::SetOffline(false);
    ASSERT_TRUE(g.AllSaved());
    ASSERT_TRUE(g.done);
    EXPECT_TRUE(g.granted_online) << "watched to the end";
    EXPECT_FALSE(g.granted_offline);

    Screenshot banner;
    ASSERT_TRUE(banner.Load(g.png["banner"]));
    const ScreenRect panel = g.rects["Banner"];
    EXPECT_NEAR(panel.x1 - panel.x0, 540.0f, 1.0f) << "the full width";
    // Screen y grows upwards, so 0 is the bottom edge.
    EXPECT_NEAR(panel.y0, 0.0f, 1.0f) << "at the bottom";
    EXPECT_TRUE(Near(banner.At(panel.x1 - 8, panel.y0 + 8), 0x1E, 0x2A, 0x3A)) << "the panel";
    const ScreenRect label = g.rects["Banner/Label"];
    EXPECT_TRUE(Near(banner.At(label.x0 + 3, label.y0 + 3), 0xF2, 0xB2, 0x33)) << "the Advertisement tag";
    EXPECT_GT(banner.InkRows(label, Dark), 6) << "its text";
    EXPECT_GT(banner.InkRows(g.rects["Banner/Headline"], White), 12);

    Screenshot rectangle;
    ASSERT_TRUE(rectangle.Load(g.png["rectangle"]));
    const ScreenRect box = g.rects["Rectangle"];
    // 270 and 480 are half of the 540 by 960 screen.
    EXPECT_NEAR(box.cx(), 270.0f, 1.0f) << "in the centre";
    EXPECT_NEAR(box.cy(), 480.0f, 1.0f);
    EXPECT_TRUE(Near(rectangle.At(box.x0 + 6, box.y0 + 6), 0x1E, 0x2A, 0x3A));
    // Samples the point that showed the small banner's panel above, now in the later picture.
    EXPECT_FALSE(Near(rectangle.At(panel.x1 - 8, panel.y0 + 8), 0x1E, 0x2A, 0x3A))
        << "the small banner is gone";
    EXPECT_GT(rectangle.InkRows(g.rects["Rectangle/Headline"], White), 20);
    EXPECT_GT(rectangle.InkRows(g.rects["Rectangle/Body"], White), 30);

    Screenshot video;
    ASSERT_TRUE(video.Load(g.png["rewarded_clip"]));
    const ScreenRect screen = g.rects["Video"];
    EXPECT_NEAR(screen.y1 - screen.y0, 960.0f, 1.0f) << "full screen";
    EXPECT_TRUE(Near(video.At(10, 480), 0x0B, 0x0F, 0x17)) << "the clip's backdrop";
    const ScreenRect bar = g.rects["Video/Progress"];
    // The shot is taken about two seconds into the clip, so the left end of the bar is already
    // filled while the right end still has the empty colour.
    EXPECT_TRUE(Near(video.At(bar.x0 + 4, bar.cy()), 0xF2, 0xB2, 0x33)) << "progress made";
    EXPECT_TRUE(Near(video.At(bar.x1 - 4, bar.cy()), 0x2B, 0x3A, 0x55)) << "and still to go";
    EXPECT_GT(video.InkRows(g.rects["Video/Countdown"], White), 10);
    EXPECT_GT(video.InkRows(g.rects["Video/Title"], White), 20);
    EXPECT_TRUE(
        Near(video.At(g.rects["Video/Close"].x0 + 4, g.rects["Video/Close"].y0 + 4), 0x3F, 0x5A, 0x85));

    Screenshot offline;
    ASSERT_TRUE(offline.Load(g.png["offline_error"]));
    const ScreenRect window = g.rects["Error/Window"];
    EXPECT_TRUE(Near(offline.At(window.x0 + 6, window.y0 + 6), 0x2B, 0x3A, 0x55)) << "the error dialog";
}

}  // namespace
