#pragma once
// The built-in resource tree: the folder "resources" of the shipped content, and after it the tree
// of content the build makes (the synthesized sounds), addressed by resource paths such as
// "AssetBundles/InApp/Message/US_msg_game" (the file's extension is left out, as the asset's name
// has none).
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Asset.h"

namespace hd {

class ResourceTree {
public:
    /// The tree's folder: Paths::assetsPath() + "/resources" unless set otherwise (tests).
    static std::string root();
    static void SetRoot(std::string folder);
    /// The generated tree, searched after the first: Paths::generatedResourcesPath(); none when empty.
    static std::string generatedRoot();
    /// The asset at that path, or null if there is none or it does not decode. Paths that climb out
    /// of the tree ("..", absolute) find nothing. Blocking: a file read.
    static AssetPtr Load(std::string_view resource_path);
    /// Every asset directly inside that folder of either tree, by file name order (the first tree's
    /// file where both hold one of the same name).
    static std::vector<AssetPtr> LoadAll(std::string_view folder_path);
};

}  // namespace hd
