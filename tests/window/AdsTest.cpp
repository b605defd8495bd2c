// Boots the game in a real window (under Xvfb) with the bot as the player, then photographs a
// house banner, a rewarded clip in progress and, offline, the error dialog of a rewarded action.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "ScreenRect.h"
#include "ScreenWait.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "boot/AutoPlayer.h"
#include "boot/Boot.h"
#include "dialogs/Menu_Error.h"
#include "framework/cipher/Aes.h"
#include "framework/menu/MenuManager.h"
#include "framework/part/PartManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/device/Connectivity.h"
#include "platform/io/Paths.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/ads/Menu_Ads.h"

using namespace hd;

namespace {

struct Observed {
    std::string banner_png, rectangle_png, video_png, offline_png;
    std::map<std::string, ScreenRect> rects;
    bool banner = false, rectangle = false, video = false, offline = false;
    bool granted_online = false, granted_offline = false, done = false;
};
Observed g;

// Waits for the main part, then runs the three scenes one after the other.
class AdsObserver final : public ComponentT<AdsObserver> {
public:
    void Update() override {
        if (Time::realtimeSinceStartup() > 90.0f) Application::current()->Quit();
        if (_started) return;
        auto* parts = NUK::PartManager::instance();
        if (parts->currentPart() != NUK::PartDefinitions::ePart::Main || parts->isTransiting()) return;
        _started = true;
        NUK::Co::Run(Script(), NUK::Co::eType::Update, gameObject());
    }

private:
    static Transform* Part(const char* path) {
        return LocalAdNetwork::instance()->transform()->Find(std::string("AdNetwork(Clone)/") + path);
    }
    NUK::Routine Script() {
        Menu_Ads* ads = Menu_Ads::Rent();
        if (!ads) co_return;
        co_yield ads->Open(Menu_Ads::eAdsType::BannerSmall);
        while (!ads->GetIsOpenBannar()) co_yield nullptr;
        co_yield WaitFrames(3);
        g.banner = RenderSystem::current()->SaveScreenshot(g.banner_png);
        for (const char* path : {"Banner", "Banner/Label", "Banner/Headline"})
            g.rects[path] = RectOf(Part(path));
        co_yield ads->Open(Menu_Ads::eAdsType::RequestBannerLarge);
        while (!ads->GetIsOpenBannar()) co_yield nullptr;
        co_yield WaitFrames(3);
        g.rectangle = RenderSystem::current()->SaveScreenshot(g.rectangle_png);
        for (const char* path : {"Rectangle", "Rectangle/Headline", "Rectangle/Body"})
            g.rects[path] = RectOf(Part(path));
        co_yield ads->Close();

        NUK::Routine watch = NUK::Co::Run(Menu_Ads::RewardedAction([] { g.granted_online = true; }),
                                          NUK::Co::eType::Update, gameObject());
        while (LocalAdNetwork::instance()->videoElapsed() < 2.0f) co_yield nullptr;
        g.video = RenderSystem::current()->SaveScreenshot(g.video_png);
        for (const char* path : {"Video", "Video/Close", "Video/Countdown", "Video/Progress", "Video/Title"})
            g.rects[path] = RectOf(Part(path));
        while (NUK::Co::IsRun(watch)) co_yield nullptr;

        Connectivity::SetOffline(true);
        watch = NUK::Co::Run(Menu_Ads::RewardedAction([] { g.granted_offline = true; }),
                             NUK::Co::eType::Update, gameObject());
        Menu_Error* error = NUK::MenuManager::instance()->Get<Menu_Error>("Canvas_Error");
        while (!error->isOpen() || error->isOpening() || error->IsBlockInput()) co_yield nullptr;
        co_yield WaitFrames(3);
        g.offline = RenderSystem::current()->SaveScreenshot(g.offline_png);
        g.rects["Error/Window"] = RectOf(error->transform()->Find("Window"));
        while (NUK::Co::IsRun(watch)) co_yield nullptr;  // the bot taps OK
        g.done = true;
        Application::current()->Quit();
    }
    bool _started = false;
};

bool Near(Rgb p, int r, int gr, int b) {
    return NearRgb(p, r, gr, b, 14);
}

TEST(AdsWindowTest, ShowsAHouseBannerARewardedClipAndTheOfflineError) {
    g.banner_png = FreshArtifactPath("ad_banner.png");
    g.rectangle_png = FreshArtifactPath("ad_rectangle.png");
    g.video_png = FreshArtifactPath("ad_rewarded_clip.png");
    g.offline_png = FreshArtifactPath("ad_offline_error.png");
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("ads_window_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    Paths::SetPersistentDataPath(data.string());
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    NUK::Aes::Unload();

    ASSERT_TRUE(RunInWindow(20000, [] {
        Boot::BuildFirstScene();
        GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(7u, AutoPlayer::eMode::Dialogs);
        GameObject::Create("AdsObserver")->AddComponent<AdsObserver>();
    }));
    Connectivity::SetOffline(false);
    std::filesystem::remove_all(data);
    ASSERT_TRUE(g.banner && g.rectangle && g.video && g.offline && g.done)
        << g.banner << g.rectangle << g.video << g.offline << g.done;
    EXPECT_TRUE(g.granted_online) << "watched to the end";
    EXPECT_FALSE(g.granted_offline);

    Screenshot banner;
    ASSERT_TRUE(banner.Load(g.banner_png));
    const ScreenRect panel = g.rects["Banner"];
    EXPECT_NEAR(panel.x1 - panel.x0, 540.0f, 1.0f) << "the full width";
    EXPECT_NEAR(panel.y0, 0.0f, 1.0f) << "at the bottom";
    EXPECT_TRUE(Near(banner.At(panel.x1 - 8, panel.y0 + 8), 0x1E, 0x2A, 0x3A)) << "the panel";
    const ScreenRect label = g.rects["Banner/Label"];
    EXPECT_TRUE(Near(banner.At(label.x0 + 3, label.y0 + 3), 0xF2, 0xB2, 0x33)) << "the Advertisement tag";
    EXPECT_GT(banner.InkRows(label, Dark), 6) << "its text";
    EXPECT_GT(banner.InkRows(g.rects["Banner/Headline"], White), 12);

    Screenshot rectangle;
    ASSERT_TRUE(rectangle.Load(g.rectangle_png));
    const ScreenRect box = g.rects["Rectangle"];
    EXPECT_NEAR(box.cx(), 270.0f, 1.0f) << "in the centre";
    EXPECT_NEAR(box.cy(), 480.0f, 1.0f);
    EXPECT_TRUE(Near(rectangle.At(box.x0 + 6, box.y0 + 6), 0x1E, 0x2A, 0x3A));
    EXPECT_FALSE(Near(rectangle.At(panel.x1 - 8, panel.y0 + 8), 0x1E, 0x2A, 0x3A))
        << "the small banner is gone";
    EXPECT_GT(rectangle.InkRows(g.rects["Rectangle/Headline"], White), 20);
    EXPECT_GT(rectangle.InkRows(g.rects["Rectangle/Body"], White), 30);

    Screenshot video;
    ASSERT_TRUE(video.Load(g.video_png));
    const ScreenRect screen = g.rects["Video"];
    EXPECT_NEAR(screen.y1 - screen.y0, 960.0f, 1.0f) << "full screen";
    EXPECT_TRUE(Near(video.At(10, 480), 0x0B, 0x0F, 0x17)) << "the clip's backdrop";
    const ScreenRect bar = g.rects["Video/Progress"];
    EXPECT_TRUE(Near(video.At(bar.x0 + 4, bar.cy()), 0xF2, 0xB2, 0x33)) << "progress made";
    EXPECT_TRUE(Near(video.At(bar.x1 - 4, bar.cy()), 0x2B, 0x3A, 0x55)) << "and still to go";
    EXPECT_GT(video.InkRows(g.rects["Video/Countdown"], White), 10);
    EXPECT_GT(video.InkRows(g.rects["Video/Title"], White), 20);
    EXPECT_TRUE(
        Near(video.At(g.rects["Video/Close"].x0 + 4, g.rects["Video/Close"].y0 + 4), 0x3F, 0x5A, 0x85));

    Screenshot offline;
    ASSERT_TRUE(offline.Load(g.offline_png));
    const ScreenRect window = g.rects["Error/Window"];
    EXPECT_TRUE(Near(offline.At(window.x0 + 6, window.y0 + 6), 0x2B, 0x3A, 0x55)) << "the error dialog";
}

}  // namespace
