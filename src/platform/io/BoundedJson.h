#pragma once
// JSON from outside the program (shipped tables, downloaded lists): its size and nesting are
// capped, as copies and dumps of a document recurse once per level.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/io/Result.h"

namespace hd {

struct JsonLimits {
    std::size_t max_bytes = 8u << 20;
    int max_depth = 32;
};

/// The parsed document, or why there is none (syntax, size or depth).
Result<nlohmann::json> ParseBoundedJson(std::string_view text, JsonLimits limits = {});

}  // namespace hd
