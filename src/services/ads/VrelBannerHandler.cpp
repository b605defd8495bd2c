/*
 * Loads the configuration and starts the banner network even when loading fails, then with an
 * empty application id.
 */
#include "services/ads/VrelBannerHandler.h"

#include "services/ads/LocalAdNetwork.h"
#include "services/ads/VrelAdvertisementDataHandler.h"

void VrelBannerHandler::BannerInit() {
    VrelAdvertisementDataHandler::LoadAppToken();
    BannerInit(VrelAdvertisementDataHandler::GetBannerAppId());
}

void VrelBannerHandler::BannerInit(const std::string& unit_id) {
    LocalAdNetwork::instance()->InitBanners(unit_id);
}
