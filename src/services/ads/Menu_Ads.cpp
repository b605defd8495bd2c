/*
 * Runs each ad request as a routine that shows the ad, waits if it is a video, and reports the
 * outcome to the event log. Open sends banners straight to the wrapper and videos to ShowVideo,
 * which checks availability, mutes the music, starts the clip and waits for it. The wrapper holds
 * the reward flag, so callers read GetIsAddReward after Open has finished and before another
 * rewarded showing resets it.
 */
#include "services/ads/Menu_Ads.h"

#include "dialogs/Menu_Error.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Coroutine.h"
#include "framework/sound/SoundManager.h"
#include "platform/app/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Connectivity.h"
#include "services/ads/VrelAdvertisementDataHandler.h"

using NUK::Routine;
using NUK::SoundManager;

namespace {

void Report(Menu_Ads::eAdsType type, bool shown, bool rewarded) {
    hd::EventLog::Emit(
        "ad", {{"kind", std::string(Menu_Ads::Name(type))}, {"shown", shown}, {"rewarded", rewarded}});
}

}  // namespace

bool Menu_Ads::CheckNetworkEnable() {
    return hd::Connectivity::IsNetworkAvailable();
}

std::string_view Menu_Ads::Name(eAdsType type) {
    switch (type) {
        case eAdsType::BannerSmall:
            return "BannerSmall";
        case eAdsType::RequestBannerLarge:
            return "RequestBannerLarge";
        case eAdsType::InterstitialMovie:
            return "InterstitialMovie";
        case eAdsType::RewardedMovie:
            return "RewardedMovie";
        case eAdsType::Max:
            break;
    }
    return "Max";
}

Menu_Ads* Menu_Ads::Rent() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<Menu_Ads>(kFileName) : nullptr;
}

Routine Menu_Ads::RewardedAction(std::function<void()> grant) {
    Menu_Ads* ads = Rent();
    if (!ads || !CheckNetworkEnable()) {
        if (!ads) hd::Log::Error("ads", "no \"{}\" in the resource pack; nothing can be watched", kFileName);
        co_yield Menu_Error::OpenWhile();
        co_return;
    }
    // The menu may be destroyed while the video runs, so it is reached through a Ref afterwards;
    // if it is gone, nothing is granted.
    hd::Ref<Menu_Ads> ref = ads;
    co_yield ads->Open(eAdsType::RewardedMovie);
    if (ref && ref->GetIsAddReward() && grant) grant();
}

VrelAdvertisementScript* Menu_Ads::CheckVREL() {
    // Any call that needs the wrapper creates and starts it here, even Close or a query.
    if (!_vrel) {
        _vrel = std::make_unique<VrelAdvertisementScript>();
        _vrel->Initialize();
    }
    return _vrel.get();
}

Routine Menu_Ads::Open(eAdsType ads_type) {
    switch (ads_type) {
        case eAdsType::BannerSmall:
            CheckVREL()->RequestBannerSmall();
            // Without a configuration the banner cannot load.
            Report(ads_type, VrelAdvertisementDataHandler::advertisementData().has_value(), false);
            co_return;
        case eAdsType::RequestBannerLarge:
            CheckVREL()->RequestBannerLarge();
            Report(ads_type, VrelAdvertisementDataHandler::advertisementData().has_value(), false);
            co_return;
        case eAdsType::InterstitialMovie:
        case eAdsType::RewardedMovie:
            co_yield ShowVideo(ads_type);
            co_return;
        case eAdsType::Max:
            break;
    }
}

Routine Menu_Ads::ShowVideo(eAdsType ads_type) {
    VrelAdvertisementScript* vrel = CheckVREL();
    SoundManager* sound = SoundManager::instance();
    const bool rewarded = ads_type == eAdsType::RewardedMovie;
    // Cleared before the availability check, so a refused showing cannot leave the previous
    // video's reward to be granted again.
    if (rewarded) vrel->SetAddReward(false);
    // Only a rewarded video must be ready beforehand; an interstitial is loaded further down.
    const bool available = CheckNetworkEnable() && (!rewarded || vrel->IsRewardedVideoReady());
    if (!available) {
        Report(ads_type, false, false);
        co_yield Menu_Error::OpenWhile();
        co_return;
    }
    // Muted only once the early return is past, so both kinds of video go on to the
    // SetVolumeDefaultBGM below.
    sound->SetVolume(NUK::eAudioClipType::BGM, 0.0f);
    if (rewarded) {
        vrel->ShowRewardedVideoButtonClicked();
    } else {
        vrel->LoadInterstitialButtonClicked();
        // An interstitial that never loads is given up quietly; the screen goes on.
        for (float waited = 0.0f; !vrel->IsInterstitialReady() && waited < kInterstitialLoadTimeout;
             waited += hd::Time::unscaledDeltaTime())
            co_yield nullptr;
        // Called even after the timeout; whether a clip really started is read from IsPlayMovie
        // below, and without one the request is reported as not shown.
        vrel->ShowInterstitialButtonClicked();
    }
    const bool shown = vrel->IsPlayMovie();
    if (shown) co_yield WaitMovie();
    sound->SetVolumeDefaultBGM();
    Report(ads_type, shown, rewarded && vrel->GetIsAddReward());
}

Routine Menu_Ads::Close() {
    CheckVREL()->DestoryBanner();
    co_return;
}

bool Menu_Ads::GetIsAddReward() {
    return CheckVREL()->GetIsAddReward();
}

bool Menu_Ads::GetIsOpenBannar() {
    return CheckVREL()->IsOpenBannar();
}

Routine Menu_Ads::WaitMovie() {
    do {
        co_yield nullptr;
    } while (CheckVREL()->IsPlayMovie());
}
