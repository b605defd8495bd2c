#pragma once
#include <string_view>

#include "framework/assetbundle/AssetBundleHashList.h"
#include "framework/part/Singleton.h"
#include "framework/routine/IRoutine.h"

namespace NUK {

/// Holds the hash list shipped with the bundle files.
class AssetBundleHashManager final : public Singleton<AssetBundleHashManager> {
public:
    static constexpr std::string_view kFullName = "NUK.AssetBundleHashManager";

    /// Reads streaming folder/Android/hashlist.json off the main thread and keeps it (a missing or
    /// unreadable list is an empty one).
    Routine LoadStreamingHashList();
    /// Loads the list and marks the manager initialised.
    Routine Initialize();
    bool isInitialized() const { return _is_initialized; }
    const AssetBundleHashList& streamingList() const { return _streaming_list; }

private:
    AssetBundleHashList _streaming_list;
    bool _is_initialized = false;
};

}  // namespace NUK
