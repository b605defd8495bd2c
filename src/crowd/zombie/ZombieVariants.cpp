/*
 * Reads the crowd's colour variants from a JSON asset: a rig name and a non-empty list of named
 * slot-to-colour maps. Load fetches the text and hands it to Parse, whose helpers check each value
 * and throw at the first bad one; Parse turns that into a failed Result, so a caller gets the
 * whole set or an error. Looks then gives the colour maps in the form ZombieModel::Create takes.
 */
#include "crowd/zombie/ZombieVariants.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/content/AssetText.h"

namespace {

using Json = nlohmann::json;
constexpr std::size_t kMaxBytes = 1u << 20;
// The format itself nests four deep: root, variant list, variant, colours.
constexpr int kMaxDepth = 8;

// Thrown inside Parse only, with the JSON pointer of the bad value.
struct VariantError {
    std::string where, what;
};

// The reference points into `node`, so the parsed document must outlive it. A key holding null
// counts as present and is left to the caller's type check.
const Json& Need(const Json& node, const char* key, const std::string& where) {
    if (!node.is_object()) throw VariantError{where.empty() ? "/" : where, "expected an object"};
    auto it = node.find(key);
    if (it == node.end()) throw VariantError{where + "/" + key, "missing"};
    return *it;
}

std::string Text(const Json& node, const std::string& where) {
    if (!node.is_string() || node.get<std::string>().empty())
        throw VariantError{where, "expected a non-empty string"};
    return node.get<std::string>();
}

hd::Color HexColor(const Json& node, const std::string& where) {
    const std::string text = node.is_string() ? node.get<std::string>() : std::string();
    unsigned rgb = 0;
    const char* first = text.data() + 1;
    const char* last = text.data() + text.size();
    // The length is tested first, so an empty text is never read through `first`. Parsing must end
    // exactly at `last`: "#12G456" stops at the G and is refused.
    if (text.size() != 7 || text[0] != '#' || std::from_chars(first, last, rgb, 16).ptr != last)
        throw VariantError{where, "expected a colour \"#RRGGBB\""};
    return hd::Color::FromHex(rgb);
}

}  // namespace

hd::Result<ZombieVariants> ZombieVariants::Load(std::string_view path) {
    auto text = hd::ReadAssetText(path, kMaxBytes);
    if (!text) return hd::Result<ZombieVariants>::Fail(fmt::format("\"{}\": {}", path, text.error()));
    return Parse(text.value(), path);
}

hd::Result<ZombieVariants> ZombieVariants::Parse(std::string_view text, std::string_view source_name) {
    auto doc = hd::ParseAssetJson(text, kMaxDepth);
    if (!doc) return hd::Result<ZombieVariants>::Fail(fmt::format("{}: {}", source_name, doc.error()));
    try {
        ZombieVariants out;
        out.rig = Text(Need(doc.value(), "rig", ""), "/rig");
        const Json& list = Need(doc.value(), "variants", "");
        if (!list.is_array() || list.empty()) throw VariantError{"/variants", "expected a non-empty array"};
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = fmt::format("/variants/{}", i);
            Variant v{Text(Need(list[i], "name", at), at + "/name"), {}};
            const Json& colors = Need(list[i], "colors", at);
            if (!colors.is_object()) throw VariantError{at + "/colors", "expected an object"};
            // An empty object passes: that variant recolours nothing.
            for (const auto& [slot, color] : colors.items()) v.colors[slot] = HexColor(color, at + "/colors/" + slot);
            out.variants.push_back(std::move(v));
        }
        return hd::Result<ZombieVariants>::Ok(std::move(out));
    } catch (const VariantError& e) {
        // Reads like "source:/variants/2/name: missing".
        return hd::Result<ZombieVariants>::Fail(fmt::format("{}:{}: {}", source_name, e.where, e.what));
    }
}

// Index i is variant i, which becomes row i of the model's look table, so reordering the asset
// changes which look a row number picks.
std::vector<std::map<std::string, hd::Color>> ZombieVariants::Looks() const {
    std::vector<std::map<std::string, hd::Color>> looks;
    for (const Variant& v : variants) looks.push_back(v.colors);
    return looks;
}
