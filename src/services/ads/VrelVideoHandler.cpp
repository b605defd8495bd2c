/*
 * Forwards video calls to the shared LocalAdNetwork and keeps no state of its own. The
 * configuration must be loaded before the VideoInit without arguments, which reads the key from
 * it. The demand-only calls go through the plain ones, so both act on the same ads.
 */
#include "services/ads/VrelVideoHandler.h"

#include "services/ads/LocalAdNetwork.h"
#include "services/ads/VrelAdvertisementDataHandler.h"

namespace {
LocalAdNetwork* Network() {
    return LocalAdNetwork::instance();
}
}  // namespace

// Without a stored record GetVideoId returns an empty text, and the network is still initialised
// with it.
void VrelVideoHandler::VideoInit() {
    Network()->Init(VrelAdvertisementDataHandler::GetVideoId());
}
// Only the key is used; the unit id, like the list in the next overload, has no influence on the
// start.
void VrelVideoHandler::VideoInit(const std::string& app_key, const std::string&) {
    Network()->Init(app_key);
}
void VrelVideoHandler::VideoInit(const std::string& app_key, const std::vector<std::string>&) {
    Network()->Init(app_key);
}
void VrelVideoHandler::SetUserId(const std::string& user_id) {
    Network()->SetUserId(user_id);
}
void VrelVideoHandler::SetClientSideCallbacks(bool enabled) {
    Network()->SetClientSideCallbacks(enabled);
}
void VrelVideoHandler::OnApplicationPause(bool) {}  // the clips stop with the game's clock
void VrelVideoHandler::SetConsent(bool consent) {
    Network()->SetConsent(consent);
}

bool VrelVideoHandler::IsRewardReady() {
    return Network()->IsRewardedVideoAvailable();
}
void VrelVideoHandler::ShowReward(std::string_view placement) {
    Network()->ShowRewardedVideo(placement);
}
bool VrelVideoHandler::IsRewardedVideoAvailable() {
    return Network()->IsRewardedVideoAvailable();
}
// Asks the same question as IsInterstitialPlacementCapped, so one placement name gets the same
// answer for both kinds of ad.
bool VrelVideoHandler::IsRewardedVideoPlacementCapped(std::string_view placement) {
    return Network()->IsPlacementCapped(placement);
}
void VrelVideoHandler::LoadInterstitial() {
    Network()->LoadInterstitial();
}
bool VrelVideoHandler::IsInterstitialReady() {
    return Network()->IsInterstitialReady();
}
void VrelVideoHandler::ShowInterstitial(std::string_view placement) {
    Network()->ShowInterstitial(placement);
}
bool VrelVideoHandler::IsInterstitialPlacementCapped(std::string_view placement) {
    return Network()->IsPlacementCapped(placement);
}

// The instance name is ignored: two different names report the same readiness.
bool VrelVideoHandler::IsDemandOnlyRewardReady(std::string_view) {
    return IsRewardReady();
}
// Here the instance name does travel on, as the placement of the plain call.
void VrelVideoHandler::ShowDemandOnlyReward(std::string_view instance) {
    ShowReward(instance);
}
void VrelVideoHandler::LoadDemandOnlyInterstitial(std::string_view) {
    LoadInterstitial();
}
bool VrelVideoHandler::IsDemandOnlyInterstitialReady(std::string_view) {
    return IsInterstitialReady();
}
void VrelVideoHandler::ShowDemandOnlyInterstitial(std::string_view instance) {
    ShowInterstitial(instance);
}
