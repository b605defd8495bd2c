#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "framework/menu/MenuBase.h"
#include "services/ads/VrelAdvertisementScript.h"

/// The one entry point of every screen to advertisements ("Canvas_Ads" in the resource pack; it
/// has no screen of its own). Each request is a routine the caller waits on. A video mutes the
/// music while it plays; a video that cannot be shown shows the error dialog instead. Every
/// request is reported as {"event":"ad","kind":..,"shown":..,"rewarded":..}.
///
/// Rewarded actions follow one pattern: rent "Canvas_Ads"; without CheckNetworkEnable() run
/// Menu_Error::OpenWhile() and grant nothing; otherwise run Open(RewardedMovie) and grant the
/// reward only when GetIsAddReward() is true afterwards.
class Menu_Ads : public hd::ComponentT<Menu_Ads, NUK::MenuBase> {
public:
    static constexpr const char* kFileName = "Canvas_Ads";
    /// How long an interstitial may take to load before the request gives up quietly.
    static constexpr float kInterstitialLoadTimeout = 5.0f;

    enum class eAdsType : int {
        BannerSmall = 0,
        RequestBannerLarge = 1,
        InterstitialMovie = 2,
        RewardedMovie = 3,
        Max = 4
    };

    /// Whether the device reports an active network (no server is contacted).
    Menu_Ads() = default;
    /// A copy (a clone of the layout) starts without a wrapper; it makes its own on first use.
    Menu_Ads(const Menu_Ads& other) : hd::ComponentT<Menu_Ads, NUK::MenuBase>(other) {}

    static bool CheckNetworkEnable();
    static std::string_view Name(eAdsType type);
    /// The presenter of the resource pack ("Canvas_Ads"); null when the pack has none.
    static Menu_Ads* Rent();
    /// The pattern of every rewarded action: the error dialog without a network (or without the
    /// presenter), else a rewarded video; `grant` runs only when that video earned its reward.
    static NUK::Routine RewardedAction(std::function<void()> grant);

    /// Shows an ad of that kind; see the class comment. Max (or any other value) does nothing.
    NUK::Routine Open(eAdsType ads_type);
    /// Removes the banner; ends in the frame it starts.
    NUK::Routine Close() override;
    /// After Open(RewardedMovie) has finished: whether that showing earned its reward.
    bool GetIsAddReward();
    /// Whether the banner requested last has loaded.
    bool GetIsOpenBannar();
    /// The wrapper, made and started on first use.
    VrelAdvertisementScript* CheckVREL();
    /// Waits at least one frame, then until the first frame on which no video plays.
    NUK::Routine WaitMovie();

private:
    NUK::Routine ShowVideo(eAdsType ads_type);
    std::unique_ptr<VrelAdvertisementScript> _vrel;
};
