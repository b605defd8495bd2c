/*
 * Holds a list of names with their hashes and converts it to and from JSON. Lookups and changes
 * walk the list from the front, so with a repeated name the first entry counts. Parse reports why
 * a text was refused, while FromJson turns any such failure into an empty list.
 */
#include "framework/assetbundle/AssetBundleHashList.h"

#include <fmt/format.h>

#include "platform/io/BoundedJson.h"

namespace NUK {

std::string AssetBundleHashList::operator[](std::string_view name) const {
    for (const auto& entry : list)
        if (entry.name == name) return entry.hash;
    // An unknown name gives an empty string, which a caller cannot tell from an entry stored with
    // an empty hash.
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

hd::Result<AssetBundleHashList> AssetBundleHashList::Parse(std::string_view text) {
    using ListResult = hd::Result<AssetBundleHashList>;
    auto doc = hd::ParseBoundedJson(text);
    if (!doc) return ListResult::Fail(doc.error());
    if (!doc.value().is_object()) return ListResult::Fail("not a JSON object");
    auto it = doc.value().find("list");
    if (it == doc.value().end() || !it->is_array()) return ListResult::Fail("no array \"list\"");
    AssetBundleHashList out;
    // One bad entry refuses the whole text, so a caller never gets part of a list. Repeated names
    // are not refused and are kept in order.
    for (const auto& item : *it) {
        auto name = item.is_object() ? item.find("name") : item.end();
        auto hash = item.is_object() ? item.find("hash") : item.end();
        // The tests run from left to right, so the iterators are followed only once both keys are
        // known to exist. The number in the message counts from 0: a bad third entry is reported
        // as entry 2.
        if (!item.is_object() || name == item.end() || hash == item.end() || !name->is_string() || !hash->is_string())
            return ListResult::Fail(fmt::format("entry {} is not a name and a hash", out.list.size()));
        out.list.push_back({name->get<std::string>(), hash->get<std::string>()});
    }
    return ListResult::Ok(std::move(out));
}

AssetBundleHashList AssetBundleHashList::FromJson(std::string_view text) {
    auto parsed = Parse(text);
    return parsed ? std::move(parsed).value() : AssetBundleHashList{};
}

std::string AssetBundleHashList::ToJson() const {
    nlohmann::ordered_json doc;
    // The array is created first so that an empty list is still written as "list": [], which Parse
    // accepts.
    doc["list"] = nlohmann::ordered_json::array();
    for (const auto& entry : list) doc["list"].push_back({{"name", entry.name}, {"hash", entry.hash}});
    return doc.dump();
}

std::string AssetBundleHashList::GetMD5Hash(hd::ByteSpan bytes) {
    // The digest is 16 bytes, so the text has 32 hexadecimal digits.
    const auto digest = hd::Crypto::Md5(bytes);
    return hd::Crypto::ToHex(digest);
}

}  // namespace NUK
