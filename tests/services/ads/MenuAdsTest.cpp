/*
 * Drives the ad menu against the local ad network and checks what a caller sees: reward, music
 * volume, banners and the recorded ad event. Open gives a coroutine that moves on as frames run,
 * so the tests step frames and, between them, tap buttons or cut the connection. The network tells
 * what is on screen, the wrapper whether a video is playing, and the menu whether a reward was
 * earned. A request that cannot show its video may wait in the error dialog until that is
 * dismissed.
 */
#include <gtest/gtest.h>

#include "../ServicesFixture.h"
#include "framework/sound/SoundManager.h"
#include "platform/content/LayoutLoader.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/ads/Menu_Ads.h"
#include "services/ads/RSAEncryption.h"

using NUK::Co;
using NUK::Routine;
using eAdsType = Menu_Ads::eAdsType;
using eVideo = LocalAdNetwork::eVideo;

namespace {

class MenuAdsTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The dialog has to exist before any request, because a failing one opens it. A fatal
        // failure here in SetUp also keeps the test body from running with null pointers.
        error = LoadErrorDialog();
        ASSERT_NE(error, nullptr);
        hd::GameObject* go = hd::LayoutLoader::Instantiate("layouts/Canvas_Ads.json");
        ASSERT_NE(go, nullptr);
        ads = go->GetComponent<Menu_Ads>();
        ASSERT_NE(ads, nullptr);
    }
    static float Music() { return NUK::SoundManager::instance()->GetVolume(NUK::eAudioClipType::BGM); }
    static LocalAdNetwork* Network() { return LocalAdNetwork::instance(); }
    hd::GameObject* NetworkObject(const char* path) {
        // The network's layout may sit under a name with or without the clone suffix, so both are
        // tried. The result is null when neither path exists.
        hd::Transform* t = Network()->transform()->Find(std::string("AdNetwork(Clone)/") + path);
        if (!t) t = Network()->transform()->Find(std::string("AdNetwork/") + path);
        return t ? t->gameObject() : nullptr;
    }
    /// Starts the request and runs frames while `keep_going` says so (at most `limit`).
    template <class F>
    Routine Start(eAdsType type, F keep_going, int limit = 900) {
        Routine r = Co::Run(ads->Open(type));
        // The conditions are tested before each frame, so a limit of 0 starts the request without
        // stepping. Running into the limit is not reported; the caller has to check the state it
        // expects.
        for (int n = 0; Co::IsRun(r) && keep_going() && n < limit; ++n) Frame();
        return r;
    }
    /// Dismisses the error dialog once it has settled, as a player would, and lets `r` end.
    void DismissError(Routine r) {
        // An open dialog may still block input and would then ignore the tap, so both conditions
        // are awaited, for at most 120 frames.
        for (int n = 0; n < 120 && (!error->isOpen() || error->IsBlockInput()); ++n) Frame();
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(error->isOpen());
        Frame();
        TapNextFrame(error->gameObject(), "Window/OK");
        for (int n = 0; n < 120 && Co::IsRun(r); ++n) Frame();
        EXPECT_FALSE(Co::IsRun(r));
        EXPECT_FALSE(error->isOpen());
    }
    static nlohmann::ordered_json LastAd() {
        auto all = Events("ad");
        // With no ad event the result is a null value. Looking up a member in it gives null again,
        // so a comparison fails as a normal expectation.
        return all.empty() ? nlohmann::ordered_json() : all.back();
    }

    Menu_Error* error = nullptr;
    Menu_Ads* ads = nullptr;
};

TEST_F(MenuAdsTest, ARewardedClipWatchedToTheEndEarnsTheRewardWithTheMusicMuted) {
    ASSERT_FLOAT_EQ(Music(), NUK::SoundManager::BGM_VOLUME_DEFAULT);
    Routine r = Start(
        eAdsType::RewardedMovie, [] { return true; }, 0);
    // Shown in the frame it was asked for: the clip is up and the music silent.
    ASSERT_TRUE(Co::IsRun(r));
    Frame();
    EXPECT_EQ(Network()->video(), eVideo::Rewarded);
    EXPECT_TRUE(ads->CheckVREL()->IsPlayMovie());
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    ASSERT_NE(NetworkObject("Video"), nullptr);
    EXPECT_TRUE(NetworkObject("Video")->activeSelf());

    // No reward before the clip's last frame.
    while (Network()->videoElapsed() + 2 * hd::Time::unscaledDeltaTime() < LocalAdNetwork::kRewardedSeconds)
        Frame();
    // The loop stops with more than one frame of the clip left. If a clip took 5 s and a frame
    // 0.02 s, it would end at about 4.96 s, before the reward is due.
    EXPECT_FALSE(ads->CheckVREL()->GetIsAddReward());
    EXPECT_TRUE(Co::IsRun(r));
    // Ten frames are ample for the rest of the clip and for the request to finish after it.
    for (int n = 0; n < 10 && Co::IsRun(r); ++n) Frame();
    EXPECT_FALSE(Co::IsRun(r));
    EXPECT_TRUE(ads->GetIsAddReward());
    EXPECT_FALSE(NetworkObject("Video")->activeSelf());
    EXPECT_FLOAT_EQ(Music(), NUK::SoundManager::BGM_VOLUME_DEFAULT);
    EXPECT_EQ(LastAd()["kind"], "RewardedMovie");
    EXPECT_EQ(LastAd()["shown"], true);
    EXPECT_EQ(LastAd()["rewarded"], true);
}

TEST_F(MenuAdsTest, ARewardedClipClosedEarlyEarnsNothing) {
    Routine r = Start(eAdsType::RewardedMovie, [] { return Network()->videoElapsed() < 2.0f; });
    // Confirms that two seconds fall short of the clip's end; otherwise there would be nothing
    // left to close.
    ASSERT_EQ(Network()->video(), eVideo::Rewarded);
    // The close button, tapped as a player would.
    TapNextFrame(NetworkObject("Video"), "Close");
    for (int n = 0; n < 10 && Co::IsRun(r); ++n) Frame();
    EXPECT_FALSE(Co::IsRun(r));
    EXPECT_EQ(Network()->video(), eVideo::None);
    EXPECT_FALSE(ads->GetIsAddReward());
    EXPECT_FLOAT_EQ(Music(), NUK::SoundManager::BGM_VOLUME_DEFAULT);
    EXPECT_EQ(LastAd()["shown"], true);
    // A clip that was shown but not finished is told apart from one that never appeared.
    EXPECT_EQ(LastAd()["rewarded"], false);
}

TEST_F(MenuAdsTest, OfflineARewardedActionShowsTheErrorAndClearsAnEarlierReward) {
    // A real reward is earned first, so that the later check proves the flag was cleared and not
    // merely never set.
    RunToEnd(ads->Open(eAdsType::RewardedMovie));
    ASSERT_TRUE(ads->GetIsAddReward());
    hd::Connectivity::SetOffline(true);
    EXPECT_FALSE(Menu_Ads::CheckNetworkEnable());
    Routine r = Co::Run(ads->Open(eAdsType::RewardedMovie));
    Frame();
    EXPECT_EQ(Network()->video(), eVideo::None);
    EXPECT_FLOAT_EQ(Music(), NUK::SoundManager::BGM_VOLUME_DEFAULT);  // untouched
    DismissError(r);
    // If the old flag survived, the caller would grant the first reward a second time.
    EXPECT_FALSE(ads->GetIsAddReward());
    EXPECT_EQ(LastAd()["shown"], false);

    // An interstitial offline shows the error too; a banner is requested all the same.
    r = Co::Run(ads->Open(eAdsType::InterstitialMovie));
    DismissError(r);
    RunToEnd(ads->Open(eAdsType::BannerSmall));
    Frame();
    EXPECT_TRUE(ads->GetIsOpenBannar());
}

TEST_F(MenuAdsTest, UnusableConfigurationsLeaveTheVideosNotReadyAndNothingGranted) {
    const auto key = hd::Rsa::Generate(1024);
    ASSERT_TRUE(key);
    const auto enciphered =
        RSAEncryption::Encryption(R"({"bannerUnitId":"a"})", RSAEncryption::KeyToXml(key.value(), false));
    ASSERT_TRUE(enciphered);
    // In turn: no file, malformed JSON, an id that is a number instead of a string, and a text
    // enciphered with a key made just now.
    const std::string cases[] = {"", "{not json", R"({"iosVideoUnitId":"x","bannerUnitId":1})",
                                 enciphered.value()};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Each start of the ads reads the configuration afresh.
        VrelAdvertisementDataHandler::Reset();
        UseConfiguration(text);
        // Cleared before the new menu is made, so the single error counted below belongs to this
        // round.
        events().clear();
        hd::Destroy(ads->gameObject());
        // The old menu is destroyed and replaced because its wrapper has already read the previous
        // configuration. The pointer must follow, as the rest of the round uses it.
        ads = hd::LayoutLoader::Instantiate("layouts/Canvas_Ads.json")->GetComponent<Menu_Ads>();
        ASSERT_FALSE(ads->CheckVREL()->IsRewardedVideoReady());
        ASSERT_EQ(Events("error").size(), 1u);
        EXPECT_EQ(Events("error")[0]["source"], "advertisement");

        Routine r = Co::Run(ads->Open(eAdsType::RewardedMovie));
        DismissError(r);
        EXPECT_FALSE(ads->GetIsAddReward());
        RunToEnd(ads->Open(eAdsType::BannerSmall));
        EXPECT_EQ(LastAd()["shown"], false);
        // A banner appears a frame after its request, so the check waits that frame before
        // concluding that none came.
        Frame();
        EXPECT_FALSE(ads->GetIsOpenBannar());
        EXPECT_EQ(Network()->shownBanner(), 0);
        // An interstitial that never loads is given up without a dialog; the music comes back.
        EXPECT_LE(RunToEnd(ads->Open(eAdsType::InterstitialMovie)), 200);
        // Unlike the rewarded request above, this one has to end by itself, within 200 frames and
        // with no tap.
        EXPECT_FALSE(error->isOpen());
        EXPECT_FLOAT_EQ(Music(), NUK::SoundManager::BGM_VOLUME_DEFAULT);
    }
}

TEST_F(MenuAdsTest, EachBannerReplacesTheLastAndCloseRemovesIt) {
    RunToEnd(ads->Close());  // no banner yet: nothing happens
    EXPECT_FALSE(ads->GetIsOpenBannar());
    RunToEnd(ads->Open(eAdsType::BannerSmall));
    EXPECT_FALSE(ads->GetIsOpenBannar());  // it loads in the next frame
    Frame();
    EXPECT_TRUE(ads->GetIsOpenBannar());
    EXPECT_TRUE(NetworkObject("Banner")->activeSelf());
    RunToEnd(ads->Open(eAdsType::RequestBannerLarge));
    Frame();
    EXPECT_TRUE(ads->GetIsOpenBannar());
    EXPECT_FALSE(NetworkObject("Banner")->activeSelf());
    EXPECT_TRUE(NetworkObject("Rectangle")->activeSelf());
    // The open flag is true for either banner, so the id is what ties the one on screen to the
    // view the wrapper now holds.
    EXPECT_EQ(Network()->shownBanner(), ads->CheckVREL()->bannerView()->id());
    // Zero frames means that closing finishes without yielding.
    EXPECT_EQ(RunToEnd(ads->Close()), 0);
    EXPECT_FALSE(ads->GetIsOpenBannar());
    EXPECT_FALSE(NetworkObject("Rectangle")->activeSelf());
    EXPECT_EQ(Network()->shownBanner(), 0);
}

TEST_F(MenuAdsTest, MaxDoesNothingAndAnInterstitialPlaysWithoutReward) {
    EXPECT_EQ(RunToEnd(ads->Open(eAdsType::Max)), 0);
    EXPECT_FALSE(LocalAdNetwork::IsAvailable());  // not even the wrapper was made
    EXPECT_TRUE(Events("ad").empty());

    // An interstitial may need some frames to load, so the request is stepped until a video is up,
    // for at most 30 frames.
    Routine r = Start(
        eAdsType::InterstitialMovie, [] { return Network()->video() == eVideo::None; }, 30);
    EXPECT_EQ(Network()->video(), eVideo::Interstitial);
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    int frames = 0;
    for (; Co::IsRun(r) && frames < 300; ++frames) Frame();
    // The frames are counted from the moment the video was seen and turned into seconds. The
    // margin of 0.2 s would be 12 frames at 60 frames per second.
    EXPECT_NEAR(frames * hd::Time::unscaledDeltaTime(), LocalAdNetwork::kInterstitialSeconds, 0.2f);
    EXPECT_FLOAT_EQ(Music(), NUK::SoundManager::BGM_VOLUME_DEFAULT);
    EXPECT_EQ(LastAd()["kind"], "InterstitialMovie");
    EXPECT_EQ(LastAd()["rewarded"], false);
}

TEST_F(MenuAdsTest, WaitMovieWaitsAFrameAndEndsOnTheFirstFrameWithoutAVideo) {
    VrelAdvertisementScript* vrel = ads->CheckVREL();
    auto one_frame = []() -> Routine { co_yield nullptr; };
    // Compared with a coroutine that yields once, so the check holds however RunToEnd counts its
    // frames.
    EXPECT_EQ(RunToEnd(ads->WaitMovie()), RunToEnd(one_frame()));
    // The flag is set by hand with no clip running, which shows that the wait follows the flag
    // alone.
    vrel->SetIsPlayMovie(true);
    Routine r = Co::Run(ads->WaitMovie());
    Frame(4);
    EXPECT_TRUE(Co::IsRun(r));
    vrel->SetIsPlayMovie(false);
    Frame();
    EXPECT_FALSE(Co::IsRun(r));
}

TEST_F(MenuAdsTest, AMutedPlayerStaysMutedAfterAVideo) {
    NUK::SoundManager::instance()->SetBGMOffQuery([] { return true; });
    NUK::SoundManager::instance()->SetVolumeDefaultBGM();
    RunToEnd(ads->Open(eAdsType::RewardedMovie));
    // Restoring the music after the video must ask the query again; simply going back to the
    // default volume would unmute a player who turned it off.
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    NUK::SoundManager::instance()->SetBGMOffQuery({});
}

}  // namespace
