/*
 * Enciphers and deciphers the advertising configuration with RSA keys held as XML text. ParseKey
 * and KeyToXml convert between that text and a key, Encryption and Decryption wrap the cipher in
 * Base64, and the two save methods write to the same configuration file, so each replaces what the
 * other wrote. Errors travel up as failed results until a save method logs them and returns false.
 * The deciphering key comes from Deployment.json, while the enciphering key is passed in by the
 * caller.
 */
#include "services/ads/RSAEncryption.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/io/Base64.h"
#include "platform/io/BoundedJson.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "services/ads/AdvertisementUtility.h"
#include "services/ads/VrelAdvertisementData.h"
#include "services/ads/VrelAdvertisementDataHandler.h"

namespace {

// The text between <tag> and </tag>; none when the tag is missing.
std::optional<std::string_view> Element(std::string_view xml, std::string_view tag) {
    // The angle brackets are part of the search, so D does not match inside DP or DQ. A tag with
    // attributes is not found.
    const std::string open = fmt::format("<{}>", tag), close = fmt::format("</{}>", tag);
    const size_t start = xml.find(open);
    if (start == std::string_view::npos) return std::nullopt;
    const size_t end = xml.find(close, start + open.size());
    if (end == std::string_view::npos) return std::nullopt;
    // With P as the tag, start 0 and end 7 give 4 characters from position 3. The view points into
    // xml, which must outlive it.
    return xml.substr(start + open.size(), end - start - open.size());
}

// Ties an XML tag to the key field it fills, so ParseKey and KeyToXml share the same tables; table
// order is the order written.
struct KeyPart {
    const char* tag;
    hd::Bytes hd::RsaKey::*member;
};
constexpr KeyPart kPublicParts[] = {{"Modulus", &hd::RsaKey::modulus}, {"Exponent", &hd::RsaKey::exponent}};
constexpr KeyPart kPrivateParts[] = {{"P", &hd::RsaKey::p},
                                     {"Q", &hd::RsaKey::q},
                                     {"DP", &hd::RsaKey::dp},
                                     {"DQ", &hd::RsaKey::dq},
                                     {"InverseQ", &hd::RsaKey::inverse_q},
                                     {"D", &hd::RsaKey::d}};

}  // namespace

std::string RSAEncryption::PublicKey() {
    const std::string path = hd::Paths::assetsPath() + "/settings/Deployment.json";
    auto bytes = hd::Files::ReadAll(path, 1u << 20);
    // A read error becomes a failed document, so an unreadable file, bad JSON and a missing or
    // non-string field all end at the one log line below.
    auto doc = bytes ? hd::ParseBoundedJson(hd::ToText(bytes.value()))
                     : hd::Result<nlohmann::json>::Fail(bytes.error());
    if (doc && doc.value().is_object() && doc.value().contains("adsPublicKey") &&
        doc.value()["adsPublicKey"].is_string())
        return doc.value()["adsPublicKey"].get<std::string>();
    hd::Log::Error("ads", "'{}' has no string adsPublicKey; an enciphered configuration cannot be read",
                   path);
    return {};
}

std::string RSAEncryption::AdsJsonPath() {
    return hd::Paths::assetsPath() + "/resources/" + VrelAdvertisementDataHandler::JsonDataFileName + ".json";
}

hd::Result<hd::RsaKey> RSAEncryption::ParseKey(std::string_view xml) {
    using R = hd::Result<hd::RsaKey>;
    const auto body = Element(xml, "RSAKeyValue");
    if (!body) return R::Fail("not an RSA key in the XML key-value form");
    hd::RsaKey key;
    // Returns the reason for failure, with an empty string meaning success, and stores the decoded
    // bytes through the member pointer.
    auto read = [&](const KeyPart& part, bool required) -> std::string {
        const auto text = Element(*body, part.tag);
        if (!text) return required ? fmt::format("the key has no <{}>", part.tag) : std::string();
        auto bytes = hd::Base64::Decode(*text);
        if (!bytes) return fmt::format("<{}> is not Base64: {}", part.tag, bytes.error());
        key.*part.member = std::move(bytes).value();
        return {};
    };
    for (const KeyPart& part : kPublicParts)
        if (std::string why = read(part, true); !why.empty()) return R::Fail(why);
    // D decides whether the key is private: with it all six private parts are required, without it
    // any others present are ignored.
    if (Element(*body, "D"))
        for (const KeyPart& part : kPrivateParts)
            if (std::string why = read(part, true); !why.empty()) return R::Fail(why);
    return R::Ok(std::move(key));
}

std::string RSAEncryption::KeyToXml(const hd::RsaKey& key, bool include_private) {
    std::string xml = "<RSAKeyValue>";
    auto add = [&](const KeyPart& part) {
        xml += fmt::format("<{0}>{1}</{0}>", part.tag, hd::Base64::Encode(key.*part.member));
    };
    for (const KeyPart& part : kPublicParts) add(part);
    // Asking for the private parts of a public key is no error; only the public ones are written.
    if (include_private && key.isPrivate())
        for (const KeyPart& part : kPrivateParts) add(part);
    return xml + "</RSAKeyValue>";
}

hd::Result<std::string> RSAEncryption::Encryption(std::string_view text, std::string_view key) {
    using R = hd::Result<std::string>;
    auto parsed = ParseKey(key);
    if (!parsed) return R::Fail(parsed.error());
    auto cipher = hd::Rsa::EncryptPkcs1(hd::AsBytes(text), parsed.value());
    if (!cipher) return R::Fail(cipher.error());
    return R::Ok(hd::Base64::Encode(cipher.value()));
}

hd::Result<std::string> RSAEncryption::Decryption(std::string_view cipher, std::string_view key) {
    using R = hd::Result<std::string>;
    auto parsed = ParseKey(key);
    if (!parsed) return R::Fail(parsed.error());
    // A resource file may end in a line break.
    while (!cipher.empty() && (cipher.back() == '\n' || cipher.back() == '\r')) cipher.remove_suffix(1);
    auto bytes = hd::Base64::Decode(cipher);
    if (!bytes) return R::Fail("not Base64: " + bytes.error());
    auto plain = hd::Rsa::DecryptPkcs1(bytes.value(), parsed.value());
    if (!plain) return R::Fail(plain.error());
    return R::Ok(hd::ToText(plain.value()));
}

bool RSAEncryption::IsDecrypted(std::string_view resource_text) {
    // Looks for the marker anywhere in the text without parsing it, so a match does not prove the
    // JSON is well formed.
    return resource_text.find(VrelAdvertisementData::kPlainMarker) != std::string_view::npos;
}

hd::Result<std::string> RSAEncryption::GetAdsDataDecryption() {
    // If the key cannot be read, PublicKey gives an empty string and ParseKey turns that into a
    // failure.
    return Decryption(VrelAdvertisementDataHandler::GetJsonDate(), PublicKey());
}

bool RSAEncryption::AdsDataEncryptionSave(std::string_view text, std::string_view private_key) {
    auto cipher = Encryption(text, private_key);
    // Nothing has been written at this point, so a failure leaves the existing file as it was.
    if (!cipher) {
        hd::Log::Error("ads", "cannot encipher the configuration: {}", cipher.error());
        return false;
    }
    return AdvertisementUtility::SaveTextData(AdsJsonPath(), cipher.value());
}

bool RSAEncryption::AdsDataDecryptionSave() {
    auto plain = GetAdsDataDecryption();
    if (!plain) {
        hd::Log::Error("ads", "cannot decipher the configuration: {}", plain.error());
        return false;
    }
    return AdvertisementUtility::SaveTextData(AdsJsonPath(), plain.value());
}
