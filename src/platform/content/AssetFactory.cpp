#include "platform/content/AssetFactory.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace hd {
namespace {

struct Registry {
    std::shared_mutex mutex;
    std::map<std::string, AssetFactory::Decoder, std::less<>> decoders;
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

void AssetFactory::Register(std::string kind, Decoder decoder) {
    std::unique_lock lock(registry().mutex);
    registry().decoders.insert_or_assign(std::move(kind), std::move(decoder));
}

AssetPtr AssetFactory::Decode(std::string_view kind, std::string name, std::string bytes) {
    Decoder decoder;
    {
        std::shared_lock lock(registry().mutex);
        auto it = registry().decoders.find(kind);
        if (it == registry().decoders.end()) return nullptr;
        decoder = it->second;
    }
    return decoder(std::move(name), std::move(bytes));
}

std::string AssetFactory::KindOfExtension(std::string_view extension) {
    // Unity's text-asset extensions, which the shipped content uses.
    for (std::string_view text_extension : {".txt", ".json", ".bytes", ".csv", ".xml"})
        if (extension == text_extension) return std::string(kText);
    return {};
}

}  // namespace hd
