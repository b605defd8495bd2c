#pragma once
#include <functional>
#include <string>

#include "services/ads/LocalAdNetwork.h"

/// The banner network's request: who the ad is for (kept as the wrapper builds it; the local
/// network shows house ads to everyone).
struct VrelAdRequest {
    int birth_year = 1980, birth_month = 1, birth_day = 1;
    int gender = 1;  // the banner network's value for male
};

/// One banner of the banner network, at an anchor position; it is destroyed with this object.
class VrelBannerView {
public:
    using eNotice = LocalAdNetwork::eBannerNotice;

    VrelBannerView(std::string unit_id, LocalAdNetwork::eBannerSize size, LocalAdNetwork::eAnchor anchor);
    ~VrelBannerView();
    VrelBannerView(const VrelBannerView&) = delete;
    VrelBannerView& operator=(const VrelBannerView&) = delete;

    /// Adds a handler to one of the banner's five notifications.
    void Subscribe(eNotice notice, std::function<void()> handler);
    void LoadAd(const VrelAdRequest& request);
    void Destroy();
    int id() const { return _id; }

private:
    int _id = 0;
};
