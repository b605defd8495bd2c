#pragma once
#include <memory>

#include "services/ads/VrelAdvertisementData.h"
#include "services/ads/VrelBannerView.h"

/// The advertisement wrapper: starts the video and banner networks from the advertising
/// configuration and keeps the three flags the ad screen polls. Network notifications only set
/// flags; they never call back into the game.
class VrelAdvertisementScript {
public:
    VrelAdvertisementScript();
    ~VrelAdvertisementScript();
    VrelAdvertisementScript(const VrelAdvertisementScript&) = delete;
    VrelAdvertisementScript& operator=(const VrelAdvertisementScript&) = delete;

    /// Full start-up: configuration and banner network, the banner request, the video network.
    /// An unusable configuration is reported and leaves every ad not ready.
    void Initialize();
    /// The video network's part: callbacks on, the device id as user id, its key, 15 notifications.
    void InitializeVideo();

    /// Replace the banner by a standard banner at the bottom / a medium rectangle in the centre.
    void RequestBannerSmall();
    void RequestBannerLarge();
    /// Destroys the banner, if any; IsOpenBannar becomes false.
    void DestoryBanner();

    /// Shows a rewarded video when one is available (IsPlayMovie becomes true); otherwise nothing.
    void ShowRewardedVideoButtonClicked();
    bool IsRewardedVideoReady() const;
    void LoadInterstitialButtonClicked();
    /// Shows the loaded interstitial (IsPlayMovie becomes true); nothing when none is ready.
    void ShowInterstitialButtonClicked();
    bool IsInterstitialReady() const;

    bool GetIsAddReward() const { return _flags->is_add_reward; }
    void SetAddReward(bool value) { _flags->is_add_reward = value; }
    bool IsPlayMovie() const { return _flags->is_play_movie; }
    void SetIsPlayMovie(bool value) { _flags->is_play_movie = value; }
    bool IsOpenBannar() const { return _flags->is_open_bannar; }
    void SetIsOpenBannar(bool value) { _flags->is_open_bannar = value; }

    const VrelBannerView* bannerView() const { return _banner_view.get(); }
    const VrelAdRequest& adRequest() const { return _ad_request; }

private:
    struct Flags {
        bool is_play_movie = false;
        bool is_open_bannar = false;
        bool is_add_reward = false;
    };
    void RequestBanner(BannerType type, LocalAdNetwork::eBannerSize size, LocalAdNetwork::eAnchor anchor);

    // Handlers hold the flags weakly: a notification after the wrapper is gone changes nothing.
    std::shared_ptr<Flags> _flags = std::make_shared<Flags>();
    std::unique_ptr<VrelBannerView> _banner_view;
    VrelAdRequest _ad_request;
};
