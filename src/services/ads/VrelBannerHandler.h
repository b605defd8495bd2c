#pragma once
#include <string>

/// Starts the banner network.
class VrelBannerHandler {
public:
    /// Loads the configuration, then starts the banner network with its application id.
    static void BannerInit();
    static void BannerInit(const std::string& unit_id);
};
