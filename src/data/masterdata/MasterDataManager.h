#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include <absl/container/flat_hash_map.h>

#include "framework/assetbundle/AssetBundleLoader.h"
#include "framework/part/Singleton.h"
#include "framework/routine/IRoutine.h"
#include "data/masterdata/MasterData_Base.h"

/// The twelve balancing tables, loaded once at boot from "AssetBundles/InApp/Parameter" and then
/// read by id for the rest of the run.
class MasterDataManager final : public NUK::Singleton<MasterDataManager> {
public:
    static constexpr std::string_view kFullName = "MasterDataManager";
    static constexpr std::string_view RESOURCES_PATH = "AssetBundles/InApp/Parameter";

    /// Loads every table (binary from the bundle file when there is one, else JSON from the
    /// resource tree). Start it, then wait on waitLoading(). A table that is missing or does not
    /// decode is reported and left empty, so loading always finishes.
    NUK::Routine LoadAll();
    /// Starts loading one table from the asset file_name; with is_append it merges into the loaded one.
    template <class T>
    void Load(std::string file_name, bool is_append);
    /// The loaded table, or null.
    template <class T>
    std::shared_ptr<const T> Get() const {
        auto it = _master_data_list.find(std::type_index(typeid(T)));
        return it == _master_data_list.end() ? nullptr : std::static_pointer_cast<const T>(it->second);
    }

    bool isLoading() const { return _loading_count > 0 || _async_count > 0; }
    /// A wait that runs while tables are loading (a new one each call, so it can be waited on again).
    NUK::Routine waitLoading();
    std::size_t tableCount() const { return _master_data_list.size(); }
    int asyncCount() const { return _async_count; }

    /// Table assets that may load at once: max(1, worker threads - 1) (hd::WorkerThreads); 1 where
    /// reads complete at their first look (ThreadPool::blocksForCompletion).
    static int LOAD_MAX_COUNT();

private:
    using Loader = std::shared_ptr<NUK::AssetBundleLoader>;
    template <class T>
    void Read(const Loader& loader, std::string file_name, bool is_append);
    template <class T>
    NUK::Routine ReadAsset(Loader loader, std::string file_name, bool is_append, bool binary);
    template <class T>
    NUK::Routine LoadRoutine(std::string file_name, bool is_append);
    template <class T>
    void Store(std::shared_ptr<T> table, bool is_append);
    void ReportFailure(std::string_view file_name, std::string_view why);
    void RequestAll(const Loader& loader);

    absl::flat_hash_map<std::type_index, std::shared_ptr<const MasterData_Base>> _master_data_list;
    int _loading_count = 0;
    int _async_count = 0;
};

#include "data/masterdata/MasterDataManager.inl"
