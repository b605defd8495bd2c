#pragma once
#include <string>
#include <string_view>
#include <vector>

/// The video network's calls, each passed straight to the local ad network. The local network has
/// a single instance, so the demand-only calls behave as the plain ones.
class VrelVideoHandler {
public:
    /// Initialises with the configuration's application key.
    static void VideoInit();
    static void VideoInit(const std::string& app_key, const std::string& unit_id);
    static void VideoInit(const std::string& app_key, const std::vector<std::string>& unit_ids);
    static void SetUserId(const std::string& user_id);
    static void SetClientSideCallbacks(bool enabled);
    static void OnApplicationPause(bool paused);
    static void SetConsent(bool consent);

    static bool IsRewardReady();
    static void ShowReward(std::string_view placement = {});
    static bool IsRewardedVideoAvailable();
    /// The placement of that name (the local network knows every name it is given).
    static std::string GetPlacement(std::string_view placement) { return std::string(placement); }
    static bool IsRewardedVideoPlacementCapped(std::string_view placement);
    static void LoadInterstitial();
    static bool IsInterstitialReady();
    static void ShowInterstitial(std::string_view placement = {});
    static bool IsInterstitialPlacementCapped(std::string_view placement);

    static bool IsDemandOnlyRewardReady(std::string_view instance);
    static void ShowDemandOnlyReward(std::string_view instance);
    static void LoadDemandOnlyInterstitial(std::string_view instance);
    static bool IsDemandOnlyInterstitialReady(std::string_view instance);
    static void ShowDemandOnlyInterstitial(std::string_view instance);
};
