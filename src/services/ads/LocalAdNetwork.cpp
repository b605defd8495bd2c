/*
 * Simulates an ad network with panels from a layout, reporting its progress through events. Load
 * requests only set flags, which the next Update turns into a ready or failed notice, while
 * showing a clip takes effect at once. One clip runs at a time: _video names its kind, _elapsed
 * its age, and Update advances it until EndVideo closes it. Banners live in a map by id, with at
 * most one on screen. State changes before the matching events are raised, because handlers may
 * call back into this object.
 */
#include "services/ads/LocalAdNetwork.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"

namespace {

// What the house ads advertise: the game's own skins and features.
struct HouseAd {
    const char* headline;
    const char* body;
};
constexpr HouseAd kHouseAds[] = {
    {"New runner skins!", "Collect coins in every race and unlock a new look for your runner."},
    {"Spin the prize wheel", "A free spin every few hours: coins, keys and more."},
    {"Open a chest", "Pick up three keys in a race and open a chest full of prizes."},
    {"Come back tomorrow", "A bonus of coins waits for you every time you return."},
};
constexpr size_t kHouseAdCount = std::size(kHouseAds);
// How far the runner of the clip travels from the centre, in layout units.
constexpr float kRunnerTravel = 300.0f;

}  // namespace

void LocalAdNetwork::OnAwake() {
    hd::GameObject* canvas = hd::LayoutLoader::Instantiate(kLayout, transform());
    if (!canvas) {
        hd::Log::Error("ads", "cannot build \"{}\"; ads run unseen", kLayout);
        return;
    }
    _banner_panel = hd::BindChild<hd::GameObject>(canvas, "Banner");
    _rectangle_panel = hd::BindChild<hd::GameObject>(canvas, "Rectangle");
    _video_panel = hd::BindChild<hd::GameObject>(canvas, "Video");
    _banner_headline = hd::BindChild<hd::Text>(canvas, "Banner/Headline");
    _rectangle_headline = hd::BindChild<hd::Text>(canvas, "Rectangle/Headline");
    _rectangle_body = hd::BindChild<hd::Text>(canvas, "Rectangle/Body");
    _video_headline = hd::BindChild<hd::Text>(canvas, "Video/Headline");
    _countdown = hd::BindChild<hd::Text>(canvas, "Video/Countdown");
    _progress = hd::BindChild<hd::Image>(canvas, "Video/Progress/Fill");
    _runner = dynamic_cast<hd::RectTransform*>(canvas->transform()->Find("Video/Stage/Runner"));
    if (auto* close = hd::BindChild<hd::Button>(canvas, "Video/Close"))
        close->onClick().AddListener([self = hd::Ref<LocalAdNetwork>(this)] {
            if (self) self->CloseVideo();
        });
}

void LocalAdNetwork::Init(std::string app_key) {
    // Availability is compared before and after, so replacing one key by another, or calling Init
    // during a clip, raises nothing.
    const bool was_available = IsRewardedVideoAvailable();
    _app_key = std::move(app_key);
    if (IsRewardedVideoAvailable() != was_available) Raise(eNotice::RewardedAvailabilityChanged);
}

void LocalAdNetwork::ShowRewardedVideo(std::string_view) {
    if (!IsRewardedVideoAvailable()) return Raise(eNotice::RewardedShowFailed);
    StartVideo(eVideo::Rewarded);
    Raise(eNotice::RewardedOpened);
    Raise(eNotice::RewardedAvailabilityChanged);
    Raise(eNotice::RewardedStarted);
}

void LocalAdNetwork::LoadInterstitial() {
    if (!_interstitial_ready) _interstitial_loading = true;
}

void LocalAdNetwork::ShowInterstitial(std::string_view) {
    if (!_interstitial_ready || _video != eVideo::None) return Raise(eNotice::InterstitialShowFailed);
    // Each showing uses up the loaded interstitial, so another needs a new LoadInterstitial. A
    // refused showing leaves the loaded one in place.
    _interstitial_ready = false;
    StartVideo(eVideo::Interstitial);
    Raise(eNotice::InterstitialOpened);
    Raise(eNotice::InterstitialShowSucceeded);
}

void LocalAdNetwork::StartVideo(eVideo kind) {
    _video = kind;
    _elapsed = 0.0f;
    // Clips and banners share this counter, so they step through the ads together: with four ads,
    // counts 0 to 3 pick each in turn and count 4 starts again at the first.
    const HouseAd& ad = kHouseAds[_shown_count++ % kHouseAdCount];
    if (_video_headline) _video_headline->setText(ad.headline);
    if (_video_panel) _video_panel->SetActive(true);
    DrawVideo();
}

void LocalAdNetwork::EndVideo(bool ran_to_end) {
    // The kind is saved and _video cleared before anything is raised, so a handler finds the
    // network free and may start the next clip.
    const eVideo kind = _video;
    _video = eVideo::None;
    if (_video_panel) _video_panel->SetActive(false);
    if (kind == eVideo::Rewarded) {
        if (ran_to_end) {
            // The reward comes before the close, so a listener that settles up on RewardedClosed
            // already knows whether it was earned.
            Raise(eNotice::RewardedEnded);
            Raise(eNotice::RewardedRewarded);
        }
        Raise(eNotice::RewardedClosed);
        Raise(eNotice::RewardedAvailabilityChanged);
    } else if (kind == eVideo::Interstitial) {
        Raise(eNotice::InterstitialClosed);
    }
}

void LocalAdNetwork::CloseVideo() {
    if (_video != eVideo::None) EndVideo(false);
}

void LocalAdNetwork::DrawVideo() {
    const float length = _video == eVideo::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
    const float t = std::clamp(_elapsed / length, 0.0f, 1.0f);
    // Whole seconds are rounded up, so 4.5 s elapsed of 5 still shows 1. The small subtraction
    // absorbs float error: at 1.99995 s the remainder 3.00005 shows 3, not 4.
    const int left = static_cast<int>(std::ceil(length - _elapsed - 1e-4f));
    if (_countdown)
        _countdown->setText(_video == eVideo::Rewarded ? fmt::format("Reward in {} s", std::max(left, 0))
                                                       : fmt::format("Ends in {} s", std::max(left, 0)));
    if (_progress) _progress->setFillAmount(t);
    if (_runner) {
        // The runner dashes across the stage, bobbing at every stride.
        const float x = -kRunnerTravel + 2.0f * kRunnerTravel * t;
        // The absolute value turns each half wave into a hop of up to 18 units, about one every
        // 0.35 s.
        const float bob = 18.0f * std::abs(std::sin(_elapsed * 9.0f));
        _runner->setAnchoredPosition({x, 252.0f + bob});
    }
}

int LocalAdNetwork::CreateBanner(std::string unit_id, eBannerSize size, eAnchor anchor) {
    // Ids start at 1 and are not reused, leaving 0 free to mean that no banner is shown.
    const int id = _next_banner++;
    Banner& banner = _banners[id];
    banner.unit_id = std::move(unit_id);
    banner.size = size;
    banner.anchor = anchor;
    return id;
}

void LocalAdNetwork::LoadBanner(int banner) {
    if (auto it = _banners.find(banner); it != _banners.end()) it->second.load_requested = true;
}

void LocalAdNetwork::DestroyBanner(int banner) {
    // Destroying an unknown banner, or one not on screen, leaves the panels alone.
    if (_banners.erase(banner) == 0 || banner != _shown_banner) return;
    _shown_banner = 0;
    if (_banner_panel) _banner_panel->SetActive(false);
    if (_rectangle_panel) _rectangle_panel->SetActive(false);
}

hd::Event<>* LocalAdNetwork::bannerNotice(int banner, eBannerNotice which) {
    auto it = _banners.find(banner);
    // The pointer leads into the map entry, so it is valid only until DestroyBanner erases that
    // banner; adding others does not move it.
    return it == _banners.end() ? nullptr : &it->second.notices[static_cast<size_t>(which)];
}

void LocalAdNetwork::ShowBanner(int id, const Banner& banner) {
    _shown_banner = id;
    const HouseAd& ad = kHouseAds[_shown_count++ % kHouseAdCount];
    const bool small = banner.size == eBannerSize::Banner;
    if (_banner_panel) _banner_panel->SetActive(small);
    if (_rectangle_panel) _rectangle_panel->SetActive(!small);
    if (small && _banner_headline) _banner_headline->setText(ad.headline);
    if (!small && _rectangle_headline) _rectangle_headline->setText(ad.headline);
    if (!small && _rectangle_body) _rectangle_body->setText(ad.body);
}

void LocalAdNetwork::Update() {
    if (_interstitial_loading) {
        // Cleared before the notice, so a handler of a failed load can ask again and the next
        // Update answers.
        _interstitial_loading = false;
        _interstitial_ready = isInitialized();
        Raise(_interstitial_ready ? eNotice::InterstitialReady : eNotice::InterstitialLoadFailed);
    }
    // A handler may create or destroy banners, so each load is looked up afresh.
    for (auto it = _banners.begin(); it != _banners.end();) {
        if (!it->second.load_requested) {
            ++it;
            continue;
        }
        it->second.load_requested = false;
        const int id = it->first;
        const bool ok = !it->second.unit_id.empty() && !_banner_app_id.empty();
        // A failed load leaves the banner already on screen where it is.
        if (ok) ShowBanner(id, it->second);
        it->second.notices[static_cast<size_t>(ok ? eBannerNotice::Loaded : eBannerNotice::FailedToLoad)]
            .Invoke();
        // Searching by id instead of advancing the iterator keeps the walk valid if the handler
        // erased this entry, and a handler's repeated request for this banner waits for the next
        // Update.
        it = _banners.upper_bound(id);
    }
    if (_video == eVideo::None) return;
    _elapsed += hd::Time::unscaledDeltaTime();
    const float length = _video == eVideo::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
    if (_elapsed >= length)
        EndVideo(true);
    else
        DrawVideo();
}
