/*
 * Turns the configuration's JSON text into a record, stopping at the first member that is missing
 * or not a text.
 */
#include "services/ads/VrelAdvertisementData.h"

#include <nlohmann/json.hpp>

std::optional<VrelAdvertisementData> VrelAdvertisementData::Parse(std::string_view json, std::string* why) {
    // With exceptions off, bad syntax yields a discarded value, which is not an object and so
    // fails the same check as a top-level array.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (!doc.is_object()) return fail("not a JSON object");
    VrelAdvertisementData data;
    for (auto [name, member] :
         {std::pair{"bannerUnitId", &data.bannerUnitId}, std::pair{"rectangleUnitId", &data.rectangleUnitId},
          std::pair{"bannerAppId", &data.bannerAppId}, std::pair{"videoAppKey", &data.videoAppKey}}) {
        auto it = doc.find(name);
        // An empty text is still a text and passes.
        if (it == doc.end() || !it->is_string()) return fail(std::string("no text member \"") + name + "\"");
        *member = it->get<std::string>();
    }
    return data;
}
