#pragma once
#include <optional>
#include <string>

#include "services/ads/VrelAdvertisementData.h"

/// Reads the advertising configuration from the text resource "VREL/VrelAdvertisementData" and
/// keeps it for the run.
class VrelAdvertisementDataHandler {
public:
    static constexpr const char* JsonDataFileName = "VREL/VrelAdvertisementData";

    /// Loads and stores the record. A missing, undecipherable or malformed resource is reported
    /// ({"event":"error","source":"advertisement"}) and leaves no record, so the ads that need
    /// it are not ready; false then.
    static bool LoadAppToken();
    /// The resource text, as shipped; empty when there is none.
    static std::string GetJsonDate();
    /// A freshly read record (not stored); none when it cannot be read.
    static std::optional<VrelAdvertisementData> GetAppToken(std::string* why = nullptr);
    /// The stored record's members; empty without a record.
    static std::string GetBannerAppId();
    static std::string GetVideoId();
    /// The standard banner's id for BANNER, the rectangle's for RECTANGLE, none otherwise.
    static std::optional<std::string> GetBannerId(BannerType type);

    static const std::optional<VrelAdvertisementData>& advertisementData() { return s_data; }
    /// Forgets the stored record (a new run in tests; also a process reset).
    static void Reset() { s_data.reset(); }

private:
    static inline std::optional<VrelAdvertisementData> s_data;
};
