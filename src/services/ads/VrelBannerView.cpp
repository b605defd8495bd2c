/*
 * Ties one banner of the local network to an object's lifetime through its id. The calls after
 * construction first check that the network is still there, so a view may outlive it.
 */
#include "services/ads/VrelBannerView.h"

VrelBannerView::VrelBannerView(std::string unit_id, LocalAdNetwork::eBannerSize size,
                               LocalAdNetwork::eAnchor anchor)
    : _id(LocalAdNetwork::instance()->CreateBanner(std::move(unit_id), size, anchor)) {}

VrelBannerView::~VrelBannerView() {
    Destroy();
}

void VrelBannerView::Subscribe(eNotice notice, std::function<void()> handler) {
    if (!LocalAdNetwork::IsAvailable()) return;
    if (hd::Event<>* event = LocalAdNetwork::instance()->bannerNotice(_id, notice))
        event->AddListener(std::move(handler));
}

void VrelBannerView::LoadAd(const VrelAdRequest&) {
    if (LocalAdNetwork::IsAvailable()) LocalAdNetwork::instance()->LoadBanner(_id);
}

void VrelBannerView::Destroy() {
    if (_id != 0 && LocalAdNetwork::IsAvailable()) LocalAdNetwork::instance()->DestroyBanner(_id);
    // Zero marks the banner as gone, which makes the destructor harmless after an explicit
    // Destroy.
    _id = 0;
}
