#pragma once
// Turns stored bytes into assets. Each asset kind has a short name, stored with every bundle
// entry; resource-tree files get theirs from their extension.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Asset.h"

namespace hd {

class AssetFactory {
public:
    /// Makes the asset, or null when the bytes do not decode.
    using Decoder = std::function<AssetPtr(std::string name, std::string bytes)>;

    /// Adds (or replaces) the decoder of a kind, and the resource-tree file extensions (".wav")
    /// that hold it. Register at start, before loads run on workers.
    static void Register(std::string kind, Decoder decoder, std::vector<std::string> extensions = {});
    /// Null for an unknown kind or undecodable bytes. Safe on any thread.
    static AssetPtr Decode(std::string_view kind, std::string name, std::string bytes);
    /// The kind of a resource-tree file with this extension (".json"), or empty if none is known.
    static std::string KindOfExtension(std::string_view extension);

    /// The kind of text assets.
    static constexpr std::string_view kText = "text";
};

}  // namespace hd
