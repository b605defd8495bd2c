// Template members of MasterDataManager.
#include "data/masterdata/MasterDataCodec.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/Asset.h"
#include "platform/core/Resources.h"
#include "platform/core/ScopeExit.h"

template <class T>
void MasterDataManager::Load(std::string file_name, bool is_append) {
    NUK::Co::Run(LoadRoutine<T>(std::move(file_name), is_append), NUK::Co::eType::Update, gameObject());
}

template <class T>
NUK::Routine MasterDataManager::LoadRoutine(std::string file_name, bool is_append) {
    auto opening = hd::HoldCount(this, _async_count);
    auto loader = NUK::AssetBundleLoader::Create(std::string(RESOURCES_PATH));
    co_yield loader->waitReady();
    opening.Run();  // in the step that starts the read, so isLoading never blinks off
    Read<T>(loader, std::move(file_name), is_append);
    while (isLoading()) co_yield nullptr;
    loader->Dispose();
    hd::Resources::CollectMemory();
}

template <class T>
void MasterDataManager::Read(const Loader& loader, std::string file_name, bool is_append) {
    NUK::Co::Run(ReadAsset<T>(loader, std::move(file_name), is_append, loader->isAssetBundle()),
                 NUK::Co::eType::Update, gameObject());
}

template <class T>
NUK::Routine MasterDataManager::ReadAsset(Loader loader, std::string file_name, bool is_append, bool binary) {
    auto loading = hd::HoldCount(this, _loading_count);
    while (_async_count >= LOAD_MAX_COUNT()) co_yield nullptr;
    auto reading = hd::HoldCount(this, _async_count);
    std::shared_ptr<const hd::TextAsset> asset;
    co_yield loader->LoadAssetRoutine<hd::TextAsset>(file_name, [&asset](auto loaded) { asset = std::move(loaded); });
    if (!asset) {
        ReportFailure(file_name, "the asset is missing");
    } else {
        auto table = binary ? masterdata_codec::DecodeBinary<T>(asset->bytes()) : masterdata_codec::DecodeJson<T>(asset->text());
        if (table) Store<T>(std::move(table).value(), is_append);
        else ReportFailure(file_name, table.error());
    }
    // An unusable table is kept empty rather than absent: callers treat every table as present.
    if (!_master_data_list.contains(std::type_index(typeid(T)))) _master_data_list.emplace(typeid(T), std::make_shared<T>());
}

template <class T>
void MasterDataManager::Store(std::shared_ptr<T> table, bool is_append) {
    auto it = _master_data_list.find(std::type_index(typeid(T)));
    if (it == _master_data_list.end()) {
        _master_data_list.emplace(typeid(T), std::move(table));
    } else if (is_append) {
        // Readers may hold the current table, so the merge goes into a copy.
        auto merged = std::make_shared<T>(static_cast<const T&>(*it->second));
        merged->Append(*table);
        it->second = std::move(merged);
    } else {
        it->second = std::move(table);
    }
}
