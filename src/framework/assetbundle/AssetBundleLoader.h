#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/routine/IRoutine.h"
#include "platform/content/Asset.h"
#include "platform/content/AssetBundle.h"
#include "platform/core/ScopeExit.h"

namespace NUK {

/// Serves the assets of one resource path: from its bundle file in the streaming folder when the
/// game ships one, otherwise from the resource tree. Loaders are shared per path until disposed, so
/// wait for one with waitReady(): the loader itself is one routine, and a routine already waited on
/// elsewhere does not hold up a second waiter. All of this runs on the main thread; the file reads
/// run on the thread pool.
class AssetBundleLoader final : public PlainRoutine, public std::enable_shared_from_this<AssetBundleLoader> {
public:
    /// The loader registered for the path, or a new one that starts opening at once.
    static std::shared_ptr<AssetBundleLoader> Create(const std::string& assetbundle_path);

    bool Step() override { return keepWaiting(); }
    bool keepWaiting() const { return !_is_loaded; }
    /// A new wait that runs until the loader is ready; each waiter yields its own.
    Routine waitReady() const;
    bool isAssetBundle() const { return _assetbundle != nullptr; }
    bool isLoadingAsset() const { return _is_loading_asset; }
    const std::string& assetbundle_path() const { return _assetbundle_path; }

    /// Delivers the asset of kind T named file_name (null if missing or of another kind).
    template <class T>
    Routine LoadAssetRoutine(std::string file_name, std::function<void(std::shared_ptr<const T>)> action) {
        return LoadOne(shared_from_this(), std::move(file_name), [action = std::move(action)](hd::AssetPtr asset) {
            action(std::dynamic_pointer_cast<const T>(asset));
        });
    }
    /// Delivers every asset of the path, as kind T (null entries for other kinds).
    template <class T>
    Routine LoadAllAssetsRoutine(std::function<void(std::vector<std::shared_ptr<const T>>)> action) {
        return LoadAll(shared_from_this(), [action = std::move(action)](std::vector<hd::AssetPtr> assets) {
            action(CastAll<T>(assets));
        });
    }
    /// The same at once (blocking on the file read); for tools and tests.
    template <class T>
    std::shared_ptr<const T> LoadAsset(const std::string& file_name) const {
        return std::dynamic_pointer_cast<const T>(LoadNow(file_name));
    }
    template <class T>
    std::vector<std::shared_ptr<const T>> LoadAllAssets() const {
        return CastAll<T>(LoadAllNow());
    }

    /// Unregisters the loader; an open bundle is let go one pass later (assets already taken stay).
    void Dispose();

    /// Bundle files being opened now (at most six at a time).
    static int currentLoadFileCount() { return _current_load_file_count; }
    /// Forgets every loader and the request gate: for a fresh world.
    static void ResetAll();

    explicit AssetBundleLoader(std::string assetbundle_path) : _assetbundle_path(std::move(assetbundle_path)) {}

private:
    static constexpr int LOADABLE_COUNT_IN_TIME = 5;

    static Routine Opening(std::shared_ptr<AssetBundleLoader> self);
    static Routine LoadOne(std::shared_ptr<AssetBundleLoader> self, std::string file_name,
                           std::function<void(hd::AssetPtr)> action);
    static Routine LoadAll(std::shared_ptr<AssetBundleLoader> self, std::function<void(std::vector<hd::AssetPtr>)> action);
    static Routine PassRequestGate();
    /// Marks an asset request running until the guard ends.
    static hd::ScopeExit MarkLoadingAsset(const std::shared_ptr<AssetBundleLoader>& self);
    hd::AssetPtr LoadNow(const std::string& file_name) const;
    std::vector<hd::AssetPtr> LoadAllNow() const;
    std::string TreePath(std::string_view file_name) const;

    template <class T>
    static std::vector<std::shared_ptr<const T>> CastAll(const std::vector<hd::AssetPtr>& assets) {
        std::vector<std::shared_ptr<const T>> out;
        out.reserve(assets.size());
        for (const auto& a : assets) out.push_back(std::dynamic_pointer_cast<const T>(a));
        return out;
    }

    std::string _assetbundle_path;
    bool _is_loaded = false;
    bool _is_loading_asset = false;
    std::shared_ptr<const hd::AssetBundle> _assetbundle;

    static inline int _current_load_file_count = 0;
    static inline std::int64_t _last_async_farmecount = -1;
};

}  // namespace NUK
