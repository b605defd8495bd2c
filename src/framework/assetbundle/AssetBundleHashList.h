#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Crypto.h"
#include "platform/io/Result.h"

namespace NUK {

struct AssetBundleHash {
    std::string name;
    std::string hash;
    bool operator==(const AssetBundleHash&) const = default;
};

/// Bundle names with the hashes of their files; stored as {"list":[{"name":..,"hash":..},..]}.
class AssetBundleHashList {
public:
    AssetBundleHashList() { list.reserve(128); }

    /// The hash stored for the name, or the empty string.
    std::string operator[](std::string_view name) const;
    /// Updates the name's entry or appends one.
    void Set(std::string_view name, std::string hash);

    /// A list from its JSON text, or why the text is none.
    static hd::Result<AssetBundleHashList> Parse(std::string_view text);
    /// The same, with an empty list for text that does not parse (or has the wrong shape).
    static AssetBundleHashList FromJson(std::string_view text);
    std::string ToJson() const;

    /// The MD5 digest as 32 lower-case hexadecimal digits.
    static std::string GetMD5Hash(hd::ByteSpan bytes);

    std::vector<AssetBundleHash> list;
};

}  // namespace NUK
