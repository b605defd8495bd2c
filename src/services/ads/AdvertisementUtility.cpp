/*
 * Hashes text to hexadecimal for device ids and writes text files for the advertising code.
 */
#include "services/ads/AdvertisementUtility.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/Crypto.h"
#include "platform/io/Files.h"

std::string AdvertisementUtility::TestDeviceIdCratetor() {
    std::string id = CreateMd5Sum(hd::DeviceInfo::MachineId());
    // The parameter is unsigned char because toupper is undefined for negative values other than
    // EOF; digits pass unchanged, so 3fa becomes 3FA.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
    return id;
}

std::string AdvertisementUtility::CreateMd5Sum(std::string_view str_to_encrypt) {
    return hd::Crypto::ToHex(hd::Crypto::Md5(hd::AsBytes(str_to_encrypt)));
}

bool AdvertisementUtility::SaveTextData(const std::string& path, std::string_view text) {
    auto written = hd::Files::WriteAtomic(path, hd::AsBytes(text));
    // The error text is logged here, since callers get only the bool.
    if (!written) hd::Log::Error("ads", "cannot write '{}': {}", path, written.error());
    return written.ok();
}
