#pragma once
#include <string>
#include <string_view>

/// Small helpers of the advertising code.
class AdvertisementUtility {
public:
    /// The machine's id as ad networks take a test device's: its MD5 in upper-case hexadecimal.
    static std::string TestDeviceIdCratetor();
    /// MD5 of the UTF-8 bytes: 32 lower-case hexadecimal digits.
    static std::string CreateMd5Sum(std::string_view str_to_encrypt);
    /// Creates or replaces the file with the text (atomically); false (logged) when that fails.
    static bool SaveTextData(const std::string& path, std::string_view text);
};
