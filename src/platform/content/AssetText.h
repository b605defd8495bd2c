#pragma once
// Text files of the shipped assets (layouts, animation files, lists), read by their asset path.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/io/Result.h"

namespace hd {

/// Whether an asset path stays inside the assets folder: relative, with no ".." part and no '\'.
/// Asset paths come from data files, so every reader checks them.
bool IsSafeAssetPath(std::string_view asset_path);

/// The text of the file at `asset_path` under Paths::assetsPath(), at most `max_bytes` long, or why
/// not: "must be a relative path inside the assets folder", or the file error with its full path
/// and cause ("cannot open '…': No such file or directory", "'…' is larger than N bytes").
Result<std::string> ReadAssetText(std::string_view asset_path, std::size_t max_bytes);

/// An asset file's JSON, nested at most `max_depth` levels, or the parser's message (it names the
/// line and column, and a number too large for a double).
Result<nlohmann::json> ParseAssetJson(std::string_view text, int max_depth);

}  // namespace hd
