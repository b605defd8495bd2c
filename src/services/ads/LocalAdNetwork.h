#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "framework/part/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace hd {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace hd

/// The game's own ad network, standing in for the video and banner networks of a phone: nothing
/// goes over the network. Banners are house-ad panels marked "Advertisement" that advertise the
/// game's skins and features; videos are full-screen clips drawn by the engine (an animated panel
/// with a countdown) with a close button. Clips run on the unscaled clock, so headless runs play
/// them on the virtual clock.
///
/// Notifications are raised when a real network would raise them: a video opens in the frame it
/// is shown; a rewarded clip that runs to its end earns its reward, then closes; a clip closed
/// early only closes. A banner loads in the frame after it was asked to load.
class LocalAdNetwork final : public NUK::Singleton<LocalAdNetwork> {
public:
    static constexpr std::string_view kFullName = "LocalAdNetwork";
    static constexpr const char* kLayout = "layouts/AdNetwork.json";
    static constexpr float kInterstitialSeconds = 3.0f;
    static constexpr float kRewardedSeconds = 5.0f;

    enum class eNotice {
        RewardedOpened,
        RewardedClosed,
        RewardedRewarded,
        RewardedAvailabilityChanged,
        RewardedStarted,
        RewardedEnded,
        RewardedShowFailed,
        RewardedClicked,
        InterstitialReady,
        InterstitialLoadFailed,
        InterstitialOpened,
        InterstitialClosed,
        InterstitialShowSucceeded,
        InterstitialShowFailed,
        InterstitialClicked,
        Max
    };
    enum class eBannerNotice { Loaded, FailedToLoad, Opening, Closed, LeavingApplication, Max };
    enum class eBannerSize { Banner, MediumRectangle };
    enum class eAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
    enum class eVideo { None, Interstitial, Rewarded };

    // The video network.
    /// Starts the network; videos are available only after an initialisation with a key.
    void Init(std::string app_key);
    bool isInitialized() const { return !_app_key.empty(); }
    void SetUserId(std::string user_id) { _user_id = std::move(user_id); }
    const std::string& userId() const { return _user_id; }
    void SetClientSideCallbacks(bool enabled) { _client_side_callbacks = enabled; }
    void SetConsent(bool consent) { _consent = consent; }
    hd::Event<>& notice(eNotice which) { return _notices[static_cast<size_t>(which)]; }

    bool IsRewardedVideoAvailable() const { return isInitialized() && _video == eVideo::None; }
    /// Shows a rewarded clip, or raises RewardedShowFailed when none is available.
    void ShowRewardedVideo(std::string_view placement = {});
    void LoadInterstitial();
    bool IsInterstitialReady() const { return _interstitial_ready; }
    void ShowInterstitial(std::string_view placement = {});
    /// This network caps no placement.
    bool IsPlacementCapped(std::string_view) const { return false; }

    // The banner network.
    /// A new banner, hidden until it has loaded; its id.
    int CreateBanner(std::string unit_id, eBannerSize size, eAnchor anchor);
    /// Loads it in the next frame: without a unit id (or before Init) the load fails.
    void LoadBanner(int banner);
    void DestroyBanner(int banner);
    void InitBanners(std::string app_id) { _banner_app_id = std::move(app_id); }
    /// The banner's notification, null for a banner that does not exist.
    hd::Event<>* bannerNotice(int banner, eBannerNotice which);
    /// The banner on screen, 0 for none.
    int shownBanner() const { return _shown_banner; }

    // The clip on screen.
    eVideo video() const { return _video; }
    float videoElapsed() const { return _elapsed; }
    /// The close button: ends the clip now; a rewarded clip not yet at its end earns nothing.
    void CloseVideo();

    void Update() override;

protected:
    void OnAwake() override;

private:
    struct Banner {
        std::string unit_id;
        eBannerSize size = eBannerSize::Banner;
        eAnchor anchor = eAnchor::Bottom;
        bool load_requested = false;
        std::array<hd::Event<>, static_cast<size_t>(eBannerNotice::Max)> notices;
    };
    void Raise(eNotice which) { notice(which).Invoke(); }
    void StartVideo(eVideo kind);
    void EndVideo(bool ran_to_end);
    void ShowBanner(int id, const Banner& banner);
    void DrawVideo();

    std::string _app_key, _user_id, _banner_app_id;
    bool _client_side_callbacks = false, _consent = true;
    std::array<hd::Event<>, static_cast<size_t>(eNotice::Max)> _notices;
    bool _interstitial_loading = false, _interstitial_ready = false;
    eVideo _video = eVideo::None;
    float _elapsed = 0.0f;
    int _shown_count = 0;  // picks the house ad shown next

    std::map<int, Banner> _banners;
    int _next_banner = 1;
    int _shown_banner = 0;

    // The parts of the drawing (a canvas under this object) that change.
    hd::Ref<hd::GameObject> _banner_panel, _rectangle_panel, _video_panel;
    hd::Ref<hd::Text> _banner_headline, _rectangle_headline, _rectangle_body, _video_headline, _countdown;
    hd::Ref<hd::Image> _progress;
    hd::Ref<hd::RectTransform> _runner;
};
