/*
 * Turns resource paths into file locations by string work, without checking that the files exist.
 * Rest cuts off everything up to and including the root folder, Join puts a folder and the
 * platform name in front of what is left, and an empty result means that the path has no such
 * location. ChangeAESFileName stands apart: it rewrites the parts of a path through Aes and needs
 * a usable key.
 */
#include "framework/assetbundle/AssetBundlePath.h"

#include <algorithm>
#include <cctype>

#include "framework/cipher/Aes.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"

namespace NUK {
namespace {

// The path after its "AssetBundles/" component, in lower case; nothing if there is none.
bool Rest(std::string_view resources_path, std::string& rest) {
    const std::string marker = std::string(AssetBundlePath::ROOT_RESOURCE_DIR) + "/";
    // The first match counts, in exact case: "x/AssetBundles/InApp/UI/Main" leaves
    // "inapp/ui/main".
    const auto at = resources_path.find(marker);
    if (at == std::string_view::npos) return false;
    rest.assign(resources_path.substr(at + marker.size()));
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can have.
    std::transform(rest.begin(), rest.end(), rest.begin(), [](unsigned char c) { return std::tolower(c); });
    return true;
}

std::string Join(std::string_view folder, std::string_view rest) {
    std::string out(folder);
    out += '/';
    out += AssetBundlePath::RUNTIME_PLATFORM;
    out += '/';
    out += rest;
    return out;
}

}  // namespace

std::string AssetBundlePath::GetStreamingLoadPath(std::string_view resources_path) {
    const std::string in_app = std::string(ROOT_RESOURCE_DIR) + "/" + std::string(IN_APP_DIR);
    std::string rest;
    const std::string& folder = hd::Paths::streamingAssetsPath();
    // Rest alone would accept the root folder anywhere in the path; here the path must also begin
    // with it.
    if (folder.empty() || !resources_path.starts_with(in_app) || !Rest(resources_path, rest)) return {};
    return Join(folder, rest);
}

std::string AssetBundlePath::GetPersistentLoadPath(std::string_view resources_path) {
    std::string rest;
    if (!Rest(resources_path, rest)) return {};
    return Join(hd::Paths::persistentDataPath(), rest);
}

std::string AssetBundlePath::GetServerLoadPath(std::string_view resources_path) {
    std::string rest;
    if (!Rest(resources_path, rest)) return {};
    return std::string(RUNTIME_PLATFORM) + "/" + rest;
}

bool AssetBundlePath::IsAssetBundleResource(std::string_view path) {
    return !path.ends_with(".meta") && path.find(ROOT_RESOURCE_DIR) != std::string_view::npos;
}

std::string AssetBundlePath::ChangeAESFileName(std::string_view path) {
    std::string out;
    std::size_t start = 0;
    // The bound is inclusive, and the last pass ends the loop by moving start to size + 1. "a//b/"
    // yields "a", "", "b" and ""; the empty parts are skipped, so doubled and outer slashes
    // disappear.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        if (!out.empty()) out += '/';
        if (part == IN_APP_DIR || part == SERVER_DIR) {
            out += part;
            continue;
        }
        // The name depends on the key and IV in place now; names made before a key change do not
        // match later ones.
        auto cipher = Aes::Encrypt(part);
        if (!cipher) {
            // Without the cipher no obscured name exists; a plain one would reveal what it hides.
            hd::Log::Error("AssetBundle", "cannot obscure '{}': {}", path, cipher.error());
            return {};
        }
        std::string name = cipher.value();
        // Base64 text can contain '/', which would split one name into two path parts.
        std::replace(name.begin(), name.end(), '/', '_');
        out += 'm';
        out += name;
    }
    return out;
}

}  // namespace NUK
