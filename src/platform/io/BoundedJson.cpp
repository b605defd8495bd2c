#include "platform/io/BoundedJson.h"

#include <fmt/format.h>

namespace hd {

Result<nlohmann::json> ParseBoundedJson(std::string_view text, JsonLimits limits) {
    using Parsed = Result<nlohmann::json>;
    if (text.size() > limits.max_bytes)
        return Parsed::Fail(fmt::format("the document has {} bytes, more than {}", text.size(), limits.max_bytes));
    bool too_deep = false;
    // Values deeper than the cap are dropped as they are parsed, so the tree never grows past it.
    auto guard = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > limits.max_depth) too_deep = true;
        return !too_deep;
    };
    nlohmann::json doc = nlohmann::json::parse(text, guard, /*allow_exceptions=*/false);
    if (too_deep) return Parsed::Fail(fmt::format("the document nests deeper than {} levels", limits.max_depth));
    if (doc.is_discarded()) return Parsed::Fail("the document is not valid JSON");
    return Parsed::Ok(std::move(doc));
}

}  // namespace hd
