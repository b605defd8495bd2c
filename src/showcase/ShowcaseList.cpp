/*
 * Turns the showcase's JSON text into a ShowcaseList, refusing the whole list at the first thing
 * wrong. Load reads the file and hands its text to Parse, whose helpers throw a ListError carrying
 * the place of a bad value. Parse catches that and returns a failed Result, so callers see one
 * error string, such as "list.json: /effects/2/id: missing", and no half-filled list.
 */
#include "showcase/ShowcaseList.h"

#include <fmt/format.h>

#include "crowd/zombie/ZombieVariants.h"
#include "platform/content/AssetText.h"
#include "platform/io/BoundedJson.h"

namespace {

using Json = nlohmann::json;

// Thrown inside Parse only, with the JSON pointer of the bad value.
struct ListError {
    std::string where, what;
};

// A list names other files, so their paths are checked like any asset path.
hd::Result<std::string> ReadAsset(std::string_view path) { return hd::ReadAssetText(path, 4u << 20); }

// The key is appended to the node's own place, so a missing id in the third effect is reported at
// /effects/2/id.
const Json& Need(const Json& node, const char* key, const std::string& where) {
    auto it = node.find(key);
    if (it == node.end()) throw ListError{where + "/" + key, "missing"};
    return *it;
}

std::string String(const Json& node, const std::string& where) {
    // The type is tested before get, as in Seconds and for the effect ids: get on a wrong type
    // throws the JSON library's own exception, which Parse does not catch.
    if (!node.is_string() || node.get<std::string>().empty())
        throw ListError{where, "expected a non-empty string"};
    return node.get<std::string>();
}

float Seconds(const Json& node, const std::string& where) {
    // These values become the limits of the director's timers, where 0 would move the show on with
    // every frame.
    if (!node.is_number() || node.get<double>() <= 0 || node.get<double>() > 60)
        throw ListError{where, "expected seconds above 0, at most 60"};
    return node.get<float>();
}

ShowcaseList::ePlace Place(const Json& node, const std::string& where) {
    static constexpr std::pair<std::string_view, ShowcaseList::ePlace> kPlaces[] = {
        {"runner", ShowcaseList::ePlace::Runner},
        {"ground", ShowcaseList::ePlace::Ground},
        {"button", ShowcaseList::ePlace::Button},
        {"tap", ShowcaseList::ePlace::Tap}};
    const std::string name = String(node, where);
    for (const auto& [key, place] : kPlaces)
        if (key == name) return place;
    throw ListError{where, "expected runner, ground, button or tap"};
}

// Runs before Need on the same node, so that node is known to be an object by then. An unlisted
// key is an error, which brings a misspelt one to light.
void CheckKeys(const Json& node, std::initializer_list<std::string_view> keys, const std::string& where) {
    if (!node.is_object()) throw ListError{where.empty() ? "/" : where, "expected an object"};
    for (const auto& [key, value] : node.items()) {
        bool known = false;
        for (std::string_view k : keys) known = known || k == key;
        if (!known) throw ListError{where + "/" + key, "unknown key"};
    }
}

Json ParseText(std::string_view text) {
    auto doc = hd::ParseBoundedJson(text);
    if (!doc) throw ListError{"", doc.error()};
    return doc.value();
}

void ReadVariants(ShowcaseList& list, const std::string& file) {
    auto variants = ZombieVariants::Load(file);
    // A fault inside the variant file is reported at the key that names the file.
    if (!variants) throw ListError{"/zombies", variants.error()};
    list.zombieRig = variants.value().rig;
    list.zombieVariants = variants.value().variants;
}

}  // namespace

hd::Result<ShowcaseList> ShowcaseList::Load(std::string_view path) {
    auto text = ReadAsset(path);
    if (!text) return hd::Result<ShowcaseList>::Fail(fmt::format("{}: {}", path, text.error()));
    return Parse(text.value(), path);
}

hd::Result<ShowcaseList> ShowcaseList::Parse(std::string_view text, std::string_view source_name) {
    ShowcaseList list;
    try {
        const Json doc = ParseText(text);
        CheckKeys(doc,
                  {"runnerFallback", "motionSeconds", "zombies", "clipSeconds", "effects", "effectSeconds"},
                  "");
        list.runnerFallback = String(Need(doc, "runnerFallback", ""), "/runnerFallback");
        list.motionSeconds = Seconds(Need(doc, "motionSeconds", ""), "/motionSeconds");
        list.clipSeconds = Seconds(Need(doc, "clipSeconds", ""), "/clipSeconds");
        list.effectSeconds = Seconds(Need(doc, "effectSeconds", ""), "/effectSeconds");
        ReadVariants(list, String(Need(doc, "zombies", ""), "/zombies"));
        const Json& effects = Need(doc, "effects", "");
        if (!effects.is_array()) throw ListError{"/effects", "expected an array"};
        for (size_t i = 0; i < effects.size(); ++i) {
            const std::string at = fmt::format("/effects/{}", i);
            CheckKeys(effects[i], {"id", "name", "place"}, at);
            const Json& id = Need(effects[i], "id", at);
            // 0 and 999 are both accepted; 1.5 fails the integer test before get could cut it to
            // 1.
            if (!id.is_number_integer() || id.get<int64_t>() < 0 || id.get<int64_t>() > 999)
                throw ListError{at + "/id", "expected an effect id from 0 to 999"};
            // Braced initialisers are evaluated from left to right, so when name and place are
            // both bad the name is the one reported.
            list.effects.push_back({id.get<int>(), String(Need(effects[i], "name", at), at + "/name"),
                                    Place(Need(effects[i], "place", at), at + "/place")});
        }
    } catch (const ListError& e) {
        return hd::Result<ShowcaseList>::Fail(
            fmt::format("{}: {}: {}", source_name, e.where.empty() ? "/" : e.where, e.what));
    }
    return hd::Result<ShowcaseList>::Ok(std::move(list));
}
