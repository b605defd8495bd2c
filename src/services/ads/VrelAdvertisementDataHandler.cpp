/*
 * Supplies the advertising configuration to the banner and video code. LoadAppToken runs the whole
 * path: GetJsonDate fetches the resource text, GetAppToken deciphers it if needed and parses it,
 * and the result lands in the shared s_data. The id getters read only s_data, so they give empty
 * texts until a load has succeeded.
 */
#include "services/ads/VrelAdvertisementDataHandler.h"

#include "platform/app/EventLog.h"
#include "platform/content/Asset.h"
#include "platform/content/ResourceTree.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "services/ads/RSAEncryption.h"

namespace {
// Registered during static initialisation; the constant exists only to make that call happen.
[[maybe_unused]] const bool kReset =
    hd::ProcessState::Add("services/ads/VrelAdvertisementDataHandler", &VrelAdvertisementDataHandler::Reset);
}  // namespace

std::string VrelAdvertisementDataHandler::GetJsonDate() {
    hd::AssetPtr asset = hd::ResourceTree::Load(JsonDataFileName);
    const auto* text = dynamic_cast<const hd::TextAsset*>(asset.get());
    // The cast gives null for a missing asset as well as for one of another type. The text is
    // copied because `asset` is released on return.
    return text ? std::string(text->text()) : std::string();
}

std::optional<VrelAdvertisementData> VrelAdvertisementDataHandler::GetAppToken(std::string* why) {
    std::string text = GetJsonDate();
    if (text.empty()) {
        if (why) *why = "the resource is missing or empty";
        return std::nullopt;
    }
    if (!RSAEncryption::IsDecrypted(text)) {
        auto plain = RSAEncryption::Decryption(text, RSAEncryption::PublicKey());
        if (!plain) {
            if (why) *why = "enciphered, and it does not decipher: " + plain.error();
            return std::nullopt;
        }
        // From here deciphered and plain resources share the same parse.
        text = std::move(plain).value();
    }
    return VrelAdvertisementData::Parse(text, why);
}

bool VrelAdvertisementDataHandler::LoadAppToken() {
    std::string why;
    // Assigned on failure too, so an unsuccessful reload drops the earlier record.
    s_data = GetAppToken(&why);
    if (s_data) return true;
    hd::Log::Error("ads", "the advertising configuration \"{}\" is unusable ({}); ads are unavailable",
                   JsonDataFileName, why);
    hd::EventLog::Emit("error", {{"source", "advertisement"}, {"asset", JsonDataFileName}, {"message", why}});
    return false;
}

std::string VrelAdvertisementDataHandler::GetBannerAppId() {
    return s_data ? s_data->bannerAppId : std::string();
}

std::string VrelAdvertisementDataHandler::GetVideoId() {
    return s_data ? s_data->videoAppKey : std::string();
}

// An empty text means a known type without a record, while no value means a type outside the enum,
// such as static_cast<BannerType>(2).
std::optional<std::string> VrelAdvertisementDataHandler::GetBannerId(BannerType type) {
    switch (type) {
        case BannerType::BANNER:
            return s_data ? s_data->bannerUnitId : std::string();
        case BannerType::RECTANGLE:
            return s_data ? s_data->rectangleUnitId : std::string();
    }
    return std::nullopt;
}
