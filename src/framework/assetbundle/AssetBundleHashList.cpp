#include "framework/assetbundle/AssetBundleHashList.h"

#include "platform/io/BoundedJson.h"

namespace NUK {

std::string AssetBundleHashList::operator[](std::string_view name) const {
    for (const auto& entry : list)
        if (entry.name == name) return entry.hash;
    return {};
}

void AssetBundleHashList::Set(std::string_view name, std::string hash) {
    for (auto& entry : list) {
        if (entry.name == name) {
            entry.hash = std::move(hash);
            return;
        }
    }
    list.push_back({std::string(name), std::move(hash)});
}

AssetBundleHashList AssetBundleHashList::FromJson(std::string_view text) {
    AssetBundleHashList out;
    auto doc = hd::ParseBoundedJson(text);
    if (!doc || !doc.value().is_object()) return out;
    auto it = doc.value().find("list");
    if (it == doc.value().end() || !it->is_array()) return out;
    for (const auto& item : *it) {
        if (!item.is_object()) return {};
        auto name = item.find("name");
        auto hash = item.find("hash");
        if (name == item.end() || hash == item.end() || !name->is_string() || !hash->is_string()) return {};
        out.list.push_back({name->get<std::string>(), hash->get<std::string>()});
    }
    return out;
}

std::string AssetBundleHashList::ToJson() const {
    nlohmann::ordered_json doc;
    doc["list"] = nlohmann::ordered_json::array();
    for (const auto& entry : list) doc["list"].push_back({{"name", entry.name}, {"hash", entry.hash}});
    return doc.dump();
}

std::string AssetBundleHashList::GetMD5Hash(hd::ByteSpan bytes) {
    const auto digest = hd::Crypto::Md5(bytes);
    return hd::Crypto::ToHex(digest);
}

}  // namespace NUK
