#pragma once
#include <string>
#include <string_view>

namespace NUK {

/// Where the file of a resource path lives in each location.
class AssetBundlePath {
public:
    static constexpr std::string_view ROOT_RESOURCE_DIR = "AssetBundles";
    static constexpr std::string_view IN_APP_DIR = "InApp";
    static constexpr std::string_view SERVER_DIR = "Server";
    static constexpr std::string_view HASH_LIST_FILENAME = "hashlist.json";
    static constexpr std::string_view RUNTIME_PLATFORM = "Android";

    /// For "AssetBundles/InApp/...": streaming folder/Android/<rest in lower case>; otherwise, or
    /// when the game has no streaming folder, empty.
    static std::string GetStreamingLoadPath(std::string_view resources_path);
    /// For a path containing "AssetBundles/": persistent folder/Android/<rest>; otherwise empty.
    static std::string GetPersistentLoadPath(std::string_view resources_path);
    /// For a path containing "AssetBundles/": Android/<rest>; otherwise empty.
    static std::string GetServerLoadPath(std::string_view resources_path);
    /// Not a ".meta" file, and under "AssetBundles".
    static bool IsAssetBundleResource(std::string_view path);
    /// Every part but InApp and Server replaced by "m" + Base64 of its encryption, "/" as "_".
    static std::string ChangeAESFileName(std::string_view path);
};

}  // namespace NUK
