/*
 * Reads asset files as text under a size limit and parses JSON under a nesting limit.
 * ReadAssetText checks the path before joining it to the assets folder, and ParseAssetJson works
 * on text already in memory. Both return failures as a Result with a message.
 */
#include "platform/content/AssetText.h"

#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace hd {

bool IsSafeAssetPath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= p.size()) {
        const size_t slash = p.find('/', start);
        // Whole parts are compared, so "a/../b" is refused and "a..b" passes. A trailing slash
        // yields one last empty part, then the loop ends.
        const std::string_view part = p.substr(start, slash == std::string_view::npos ? p.npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

Result<std::string> ReadAssetText(std::string_view asset_path, std::size_t max_bytes) {
    if (!IsSafeAssetPath(asset_path))
        return Result<std::string>::Fail("must be a relative path inside the assets folder");
    Result<Bytes> bytes = Files::ReadAll(Paths::assetsPath() + "/" + std::string(asset_path), max_bytes);
    if (!bytes) return Result<std::string>::Fail(bytes.error());
    return Result<std::string>::Ok(std::string(bytes.value().begin(), bytes.value().end()));
}

Result<nlohmann::json> ParseAssetJson(std::string_view text, int max_depth) {
    using Parsed = Result<nlohmann::json>;
    bool too_deep = false;
    // The root is at depth 0: with max_depth 1, [1] passes and [[1]] does not. Past the limit,
    // returning false discards what follows, but parsing runs on to the end, so a later syntax
    // error is reported instead of the depth.
    nlohmann::json::parser_callback_t limit = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > max_depth) too_deep = true;
        return !too_deep;
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end(), limit);
    } catch (const nlohmann::json::exception& e) {
        return Parsed::Fail(e.what());
    }
    if (too_deep) return Parsed::Fail("nests deeper than " + std::to_string(max_depth) + " levels");
    return Parsed::Ok(std::move(doc));
}

}  // namespace hd
