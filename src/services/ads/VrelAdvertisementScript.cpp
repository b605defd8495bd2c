/*
 * Runs the ads behind the three flags that the game polls. Initialize loads the configuration and
 * starts both networks, after which notifications reach the game only as writes to the shared
 * Flags object. Banners go through RequestBanner, which replaces the current view, while videos
 * are checked for readiness, marked as playing and then shown. The closed notices clear the
 * playing mark; the reward mark stays until SetAddReward changes it.
 */
#include "services/ads/VrelAdvertisementScript.h"

#include "platform/device/DeviceInfo.h"
#include "services/ads/VrelAdCallBacks.h"
#include "services/ads/VrelAdvertisementDataHandler.h"
#include "services/ads/VrelBannerHandler.h"
#include "services/ads/VrelVideoHandler.h"

namespace {

// A template because Flags is a private nested type: code outside the class cannot name it, but
// can have it deduced from the arguments.
template <class F>
std::function<void()> SetFlag(const std::shared_ptr<F>& flags, bool F::*flag, bool value) {
    // The weak pointer lets the network keep this handler after the wrapper is destroyed; lock()
    // then gives null and the call does nothing.
    return [weak = std::weak_ptr<F>(flags), flag, value] {
        if (auto f = weak.lock()) (*f).*flag = value;
    };
}

void Ignore() {}

}  // namespace

VrelAdvertisementScript::VrelAdvertisementScript() = default;

VrelAdvertisementScript::~VrelAdvertisementScript() = default;

void VrelAdvertisementScript::Initialize() {
    // Must come before InitializeVideo, since this call loads the record from which VideoInit
    // takes its application key.
    VrelBannerHandler::BannerInit();
    _ad_request = VrelAdRequest{1980, 1, 1, 1};
    InitializeVideo();
}

// Relies on a configuration that is already loaded; without one the video network is started with
// an empty key. Each call adds another set of listeners.
void VrelAdvertisementScript::InitializeVideo() {
    VrelVideoHandler::SetClientSideCallbacks(true);
    VrelVideoHandler::SetUserId(hd::DeviceInfo::DeviceId());
    VrelVideoHandler::VideoInit();

    using R = VrelRewardCallBack;
    using I = VrelInterstitialCallBack;
    R::SetOnRewardedVideoAdOpenedEvent(SetFlag(_flags, &Flags::is_play_movie, true));
    R::SetOnRewardedVideoAdClosedEvent(SetFlag(_flags, &Flags::is_play_movie, false));
    R::SetOnRewardedVideoAdRewardedEvent(SetFlag(_flags, &Flags::is_add_reward, true));
    R::SetOnRewardedVideoAvailabilityChangedEvent(Ignore);
    R::SetOnRewardedVideoAdStartedEvent(Ignore);
    R::SetOnRewardedVideoAdEndedEvent(Ignore);
    R::SetOnRewardedVideoAdShowFailedEvent(Ignore);
    R::SetOnRewardedVideoAdClickedEvent(Ignore);
    I::SetOnInterstitialAdReadyEvent(Ignore);
    I::SetOnInterstitialAdLoadFailedEvent(Ignore);
    I::SetOnInterstitialAdOpenedEvent(SetFlag(_flags, &Flags::is_play_movie, true));
    I::SetOnInterstitialAdClosedEvent(SetFlag(_flags, &Flags::is_play_movie, false));
    I::SetOnInterstitialAdShowSucceededEvent(Ignore);
    I::SetOnInterstitialAdShowFailedEvent(Ignore);
    I::SetOnInterstitialAdClickedEvent(Ignore);
}

void VrelAdvertisementScript::RequestBanner(BannerType type, LocalAdNetwork::eBannerSize size,
                                            LocalAdNetwork::eAnchor anchor) {
    // Lowered at once, because the new banner counts as open only when its own Loaded notice
    // arrives.
    _flags->is_open_bannar = false;
    const std::string unit_id = VrelAdvertisementDataHandler::GetBannerId(type).value_or(std::string());
    // Destroys the old banner first. The assignment below would otherwise create the new one while
    // the old one still existed.
    _banner_view.reset();
    _banner_view = std::make_unique<VrelBannerView>(unit_id, size, anchor);
    using N = VrelBannerView::eNotice;
    // Handlers are attached before LoadAd so that a notice raised during that call is not missed.
    _banner_view->Subscribe(N::Loaded, SetFlag(_flags, &Flags::is_open_bannar, true));
    for (N ignored : {N::FailedToLoad, N::Opening, N::Closed, N::LeavingApplication})
        _banner_view->Subscribe(ignored, Ignore);
    _banner_view->LoadAd(_ad_request);
}

void VrelAdvertisementScript::RequestBannerSmall() {
    RequestBanner(BannerType::BANNER, LocalAdNetwork::eBannerSize::Banner, LocalAdNetwork::eAnchor::Bottom);
}

void VrelAdvertisementScript::RequestBannerLarge() {
    RequestBanner(BannerType::RECTANGLE, LocalAdNetwork::eBannerSize::MediumRectangle,
                  LocalAdNetwork::eAnchor::Center);
}

void VrelAdvertisementScript::DestoryBanner() {
    if (!_banner_view) return;
    _banner_view.reset();
    _flags->is_open_bannar = false;
}

void VrelAdvertisementScript::ShowRewardedVideoButtonClicked() {
    if (!VrelVideoHandler::IsRewardedVideoAvailable()) return;
    // Set before the show call, so a closed notice raised inside it can still clear the flag;
    // setting it afterwards would overwrite that.
    _flags->is_play_movie = true;
    VrelVideoHandler::ShowReward();
}

bool VrelAdvertisementScript::IsRewardedVideoReady() const {
    return VrelVideoHandler::IsRewardedVideoAvailable();
}

void VrelAdvertisementScript::LoadInterstitialButtonClicked() {
    VrelVideoHandler::LoadInterstitial();
}

void VrelAdvertisementScript::ShowInterstitialButtonClicked() {
    if (!VrelVideoHandler::IsInterstitialReady()) return;
    // Same order as for the rewarded video: mark first, then show.
    _flags->is_play_movie = true;
    VrelVideoHandler::ShowInterstitial();
}

bool VrelAdvertisementScript::IsInterstitialReady() const {
    return VrelVideoHandler::IsInterstitialReady();
}
