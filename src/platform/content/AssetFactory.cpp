/*
 * Keeps the process-wide tables from kind to decoder and from extension to kind. Register writes
 * both under an exclusive lock, while Decode and KindOfExtension look up under a shared one, so
 * lookups can run side by side. The text kind is present from the table's construction.
 */
#include "platform/content/AssetFactory.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace hd {
namespace {

struct Registry {
    std::shared_mutex mutex;
    std::map<std::string, AssetFactory::Decoder, std::less<>> decoders;
    std::map<std::string, std::string, std::less<>> kinds_by_extension;
    Registry() {
        decoders.emplace(std::string(AssetFactory::kText), [](std::string name, std::string bytes) -> AssetPtr {
            return std::make_shared<TextAsset>(std::move(name), std::move(bytes));
        });
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void AssetFactory::Register(std::string kind, Decoder decoder, std::vector<std::string> extensions) {
    std::unique_lock lock(registry().mutex);
    // kind is copied here for each extension and moved away in the next statement, so this loop
    // must come first.
    for (std::string& extension : extensions) registry().kinds_by_extension.insert_or_assign(std::move(extension), kind);
    registry().decoders.insert_or_assign(std::move(kind), std::move(decoder));
}

AssetPtr AssetFactory::Decode(std::string_view kind, std::string name, std::string bytes) {
    Decoder decoder;
    {
        std::shared_lock lock(registry().mutex);
        auto it = registry().decoders.find(kind);
        if (it == registry().decoders.end()) return nullptr;
        // The decoder is copied so that it runs with the lock released: a slow decode does not
        // hold up Register, and a decoder may call Register itself.
        decoder = it->second;
    }
    return decoder(std::move(name), std::move(bytes));
}

// The built-in text extensions are tested first, so registering ".json" for another kind has no
// effect here.
std::string AssetFactory::KindOfExtension(std::string_view extension) {
    // Unity's text-asset extensions, which the shipped content uses.
    for (std::string_view text_extension : {".txt", ".json", ".bytes", ".csv", ".xml"})
        if (extension == text_extension) return std::string(kText);
    std::shared_lock lock(registry().mutex);
    auto it = registry().kinds_by_extension.find(extension);
    return it == registry().kinds_by_extension.end() ? std::string() : it->second;
}

}  // namespace hd
