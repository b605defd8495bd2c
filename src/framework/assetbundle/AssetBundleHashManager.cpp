#include "framework/assetbundle/AssetBundleHashManager.h"

#include "framework/assetbundle/AssetBundlePath.h"
#include "framework/assetbundle/AsyncJob.h"
#include "framework/routine/Coroutine.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace NUK {

Routine AssetBundleHashManager::LoadStreamingHashList() {
    const std::string& folder = hd::Paths::streamingAssetsPath();
    std::string path;
    if (!folder.empty())
        path = folder + "/" + std::string(AssetBundlePath::RUNTIME_PLATFORM) + "/" + std::string(AssetBundlePath::HASH_LIST_FILENAME);
    auto job = AsyncJob<AssetBundleHashList>::Start([path] {
        if (path.empty()) return AssetBundleHashList{};
        auto bytes = hd::Files::ReadAll(path, 1u << 20);
        return bytes ? AssetBundleHashList::FromJson(hd::ToText(bytes.value())) : AssetBundleHashList{};
    });
    co_yield job;
    _streaming_list = std::move(job->result());
}

Routine AssetBundleHashManager::Initialize() {
    co_yield LoadStreamingHashList();
    _is_initialized = true;
}

}  // namespace NUK
