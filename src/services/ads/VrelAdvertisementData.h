#pragma once
#include <optional>
#include <string>
#include <string_view>

/// Which banner a unit id is asked for.
enum class BannerType : int { BANNER = 0, RECTANGLE = 1 };

/// The advertising configuration: the ad-unit ids and application keys of the ad networks.
struct VrelAdvertisementData {
    /// The member whose presence marks a resource text as plain (not enciphered).
    static constexpr std::string_view kPlainMarker = "iosVideoUnitId";

    std::string bannerUnitId;     // the standard banner
    std::string rectangleUnitId;  // the medium rectangle
    std::string bannerAppId;      // the banner network's application id
    std::string videoAppKey;      // the video network's application key

    /// The record in a JSON text; none (with the reason in `why`) when it is not a JSON object
    /// with the four members as texts. Further members are ignored.
    static std::optional<VrelAdvertisementData> Parse(std::string_view json, std::string* why = nullptr);
};
