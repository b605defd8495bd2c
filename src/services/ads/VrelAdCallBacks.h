/*
 * Connects handlers to the video network's notifications. Each static setter fixes one eNotice
 * value and passes its handler through vrel_detail::Add, which finds that notice's event on the
 * shared LocalAdNetwork and adds the handler as a listener. The two classes keep no state, so they
 * differ only in the notices they cover.
 */
#pragma once
// One setter per notification of the video network; each adds the handler to that notification.
#include <functional>

#include "services/ads/LocalAdNetwork.h"

namespace vrel_detail {
// Nothing here removes a listener again, so whatever a handler captures must outlive the network's
// event or be checked when the handler runs, as the weak flag pointers of VrelAdvertisementScript
// are.
inline void Add(LocalAdNetwork::eNotice notice, std::function<void()> handler) {
    LocalAdNetwork::instance()->notice(notice).AddListener(std::move(handler));
}
}  // namespace vrel_detail

/// The rewarded-video notifications.
class VrelRewardCallBack {
public:
    using Handler = std::function<void()>;
    using N = LocalAdNetwork::eNotice;
    static void SetOnRewardedVideoAdOpenedEvent(Handler h) {
        vrel_detail::Add(N::RewardedOpened, std::move(h));
    }
    static void SetOnRewardedVideoAdClosedEvent(Handler h) {
        vrel_detail::Add(N::RewardedClosed, std::move(h));
    }
    // Kept apart from the closed notice: VrelAdvertisementScript sets its reward flag here and
    // clears its playing flag on close, so neither handler relies on the order in which the two
    // arrive.
    static void SetOnRewardedVideoAdRewardedEvent(Handler h) {
        vrel_detail::Add(N::RewardedRewarded, std::move(h));
    }
    static void SetOnRewardedVideoAvailabilityChangedEvent(Handler h) {
        vrel_detail::Add(N::RewardedAvailabilityChanged, std::move(h));
    }
    static void SetOnRewardedVideoAdStartedEvent(Handler h) {
        vrel_detail::Add(N::RewardedStarted, std::move(h));
    }
    static void SetOnRewardedVideoAdEndedEvent(Handler h) {
        vrel_detail::Add(N::RewardedEnded, std::move(h));
    }
    static void SetOnRewardedVideoAdShowFailedEvent(Handler h) {
        vrel_detail::Add(N::RewardedShowFailed, std::move(h));
    }
    static void SetOnRewardedVideoAdClickedEvent(Handler h) {
        vrel_detail::Add(N::RewardedClicked, std::move(h));
    }
};

/// The interstitial notifications.
class VrelInterstitialCallBack {
public:
    using Handler = std::function<void()>;
    using N = LocalAdNetwork::eNotice;
    static void SetOnInterstitialAdReadyEvent(Handler h) {
        vrel_detail::Add(N::InterstitialReady, std::move(h));
    }
    static void SetOnInterstitialAdLoadFailedEvent(Handler h) {
        vrel_detail::Add(N::InterstitialLoadFailed, std::move(h));
    }
    // VrelAdvertisementScript ties this notice and the closed one to the same playing flag that
    // the rewarded video uses.
    static void SetOnInterstitialAdOpenedEvent(Handler h) {
        vrel_detail::Add(N::InterstitialOpened, std::move(h));
    }
    static void SetOnInterstitialAdClosedEvent(Handler h) {
        vrel_detail::Add(N::InterstitialClosed, std::move(h));
    }
    static void SetOnInterstitialAdShowSucceededEvent(Handler h) {
        vrel_detail::Add(N::InterstitialShowSucceeded, std::move(h));
    }
    static void SetOnInterstitialAdShowFailedEvent(Handler h) {
        vrel_detail::Add(N::InterstitialShowFailed, std::move(h));
    }
    static void SetOnInterstitialAdClickedEvent(Handler h) {
        vrel_detail::Add(N::InterstitialClicked, std::move(h));
    }
};
