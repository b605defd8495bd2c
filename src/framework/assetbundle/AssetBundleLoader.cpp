/*
 * Opens bundle files and serves asset requests from them, or from the resource tree when no bundle
 * is open. Create registers a loader and starts Opening, which sets _is_loaded whether or not a
 * bundle could be opened; LoadOne and LoadAll wait for that flag before they choose their source.
 * LoadNow and LoadAllNow do not wait, so during the opening they read the resource tree. The
 * registry, the opening count and the request gate are shared by all loaders without a lock, so
 * they belong to the main thread.
 */
#include "framework/assetbundle/AssetBundleLoader.h"

#include <filesystem>

#include <absl/container/flat_hash_map.h>

#include "framework/assetbundle/AssetBundlePath.h"
#include "framework/assetbundle/AsyncJob.h"
#include "framework/routine/Co.h"
#include "framework/routine/ConditionWait.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/EventLog.h"
#include "platform/content/ResourceTree.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Time.h"

namespace NUK {
namespace {

using Registry = absl::flat_hash_map<std::string, std::shared_ptr<AssetBundleLoader>>;
// The map owns its loaders: one stays alive without any user until Dispose or ResetAll removes it.
Registry& loading_assetbundles() {
    static Registry registry = [] {
        Registry r;
        r.reserve(32);
        return r;
    }();
    return registry;
}
[[maybe_unused]] const bool kReset =
    hd::ProcessState::Add("framework/assetbundle/AssetBundleLoader", &AssetBundleLoader::ResetAll);

using OpenResult = hd::Result<std::shared_ptr<const hd::AssetBundle>>;

}  // namespace

std::shared_ptr<AssetBundleLoader> AssetBundleLoader::Create(const std::string& assetbundle_path) {
    auto& registry = loading_assetbundles();
    if (auto it = registry.find(assetbundle_path); it != registry.end()) return it->second;
    auto loader = std::make_shared<AssetBundleLoader>(assetbundle_path);
    // Registered before the opening starts, so a second Create for the path gets this loader
    // instead of opening the file again.
    registry.emplace(assetbundle_path, loader);
    Co::Run(Opening(loader), Co::eType::Update);
    return loader;
}

// The loader is taken by value: the coroutine's own reference keeps it alive across the yields,
// even if Dispose drops it from the registry meanwhile.
Routine AssetBundleLoader::Opening(std::shared_ptr<AssetBundleLoader> self) {
    const std::string path = AssetBundlePath::GetStreamingLoadPath(self->_assetbundle_path);
    std::error_code ec;
    // Having no file is a normal outcome: the loader becomes ready without a bundle. The
    // error_code form makes a failing file check count as no file instead of throwing.
    if (self->_assetbundle || path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        self->_is_loaded = true;
        co_return;
    }
    while (_current_load_file_count > LOADABLE_COUNT_IN_TIME) co_yield nullptr;
    // With a limit of 5 the wait above lets a count of 5 through, so this may be the sixth
    // opening; the seventh waits. No yield may come between that check and this line, or several
    // routines could pass on the same count.
    auto opening = hd::HoldCount(_current_load_file_count);
    auto job = AsyncJob<OpenResult>::Start([path] { return hd::AssetBundle::OpenFile(path); });
    co_yield job;
    opening.Run();
    if (job->result()) {
        self->_assetbundle = job->result().value();
    } else {
        // A broken file is as good as none: the resource tree still holds every asset.
        hd::Log::Error("AssetBundle", "{}; using the resource tree for {}", job->result().error(), self->_assetbundle_path);
        hd::EventLog::Emit("error", {{"source", "assetbundle"}, {"path", self->_assetbundle_path},
                                     {"message", job->result().error()}});
    }
    // Set after _assetbundle: a request released by this flag reads the pointer next and would
    // take the resource tree if it were still null.
    self->_is_loaded = true;
}

Routine AssetBundleLoader::waitReady() const {
    // The condition holds a reference, so the loader cannot go away while somebody waits for it.
    return ConditionWait::Make([self = shared_from_this()] { return self->keepWaiting(); });
}

hd::ScopeExit AssetBundleLoader::MarkLoadingAsset(const std::shared_ptr<AssetBundleLoader>& self) {
    self->_is_loading_asset = true;
    // The guard keeps the loader alive, so the flag it clears still exists whenever it ends.
    return hd::ScopeExit([self] { self->_is_loading_asset = false; });
}

Routine AssetBundleLoader::PassRequestGate() {
    // One asynchronous request may start per frame, across all loaders.
    while (_last_async_farmecount == hd::Time::frameCount()) co_yield nullptr;
    // If two routines ask in frame 100, the first records 100 and goes on, and the second yields
    // until the count reads 101. The test is repeated after each yield because another waiter may
    // have taken the new frame first.
    _last_async_farmecount = hd::Time::frameCount();
}

std::string AssetBundleLoader::TreePath(std::string_view file_name) const {
    return _assetbundle_path + "/" + std::string(file_name);
}

Routine AssetBundleLoader::LoadOne(std::shared_ptr<AssetBundleLoader> self, std::string file_name,
                                   std::function<void(hd::AssetPtr)> action) {
    auto loading = MarkLoadingAsset(self);
    // A request made before the loader is ready would pick the resource tree for good.
    if (self->keepWaiting()) co_yield self->waitReady();
    // Taken as the request is made: another user's Dispose lets the bundle go while this one still
    // waits for its turn at the gate.
    const auto bundle = self->_assetbundle;
    co_yield PassRequestGate();
    std::shared_ptr<AsyncJob<hd::AssetPtr>> job;
    if (bundle) {
        // The job shares ownership of the bundle, so a Dispose during the read cannot close it
        // under the worker.
        job = AsyncJob<hd::AssetPtr>::Start([bundle, file_name] { return bundle->LoadAsset(file_name); });
    } else {
        // TreePath runs here, before the job starts; the worker gets a finished string and never
        // reads the loader.
        job = AsyncJob<hd::AssetPtr>::Start([path = self->TreePath(file_name)] { return hd::ResourceTree::Load(path); });
    }
    co_yield job;
    // Called from the routine, not from the worker, and while the loader is still marked as
    // loading.
    action(job->result());
}

Routine AssetBundleLoader::LoadAll(std::shared_ptr<AssetBundleLoader> self,
                                   std::function<void(std::vector<hd::AssetPtr>)> action) {
    auto loading = MarkLoadingAsset(self);
    if (self->keepWaiting()) co_yield self->waitReady();
    if (auto bundle = self->_assetbundle) {
        co_yield PassRequestGate();
        auto job = AsyncJob<std::vector<hd::AssetPtr>>::Start([bundle] { return bundle->LoadAllAssets(); });
        co_yield job;
        action(job->result());
    } else {
        // Without a bundle there is neither gate nor job: the tree is read within this step and
        // delivered at once.
        action(hd::ResourceTree::LoadAll(self->_assetbundle_path + "/"));
    }
}

hd::AssetPtr AssetBundleLoader::LoadNow(const std::string& file_name) const {
    return _assetbundle ? _assetbundle->LoadAsset(file_name) : hd::ResourceTree::Load(TreePath(file_name));
}

std::vector<hd::AssetPtr> AssetBundleLoader::LoadAllNow() const {
    return _assetbundle ? _assetbundle->LoadAllAssets() : hd::ResourceTree::LoadAll(_assetbundle_path + "/");
}

void AssetBundleLoader::Dispose() {
    auto& registry = loading_assetbundles();
    // The pointer is compared because the path may have been registered anew since an earlier
    // Dispose; a second call on the old loader must not remove its successor.
    if (auto it = registry.find(_assetbundle_path); it != registry.end() && it->second.get() == this) registry.erase(it);
    if (!_assetbundle) return;
    // The loader is passed as a parameter, not captured: parameters live in the coroutine frame,
    // while captures would live in the lambda object, which is gone when the routine resumes.
    auto unload = [](std::shared_ptr<AssetBundleLoader> self) -> Routine {
        co_yield nullptr;
        self->_assetbundle.reset();
    };
    Co::Run(unload(shared_from_this()), Co::eType::Update);
}

void AssetBundleLoader::ResetAll() {
    loading_assetbundles().clear();
    _current_load_file_count = 0;
    // Back to -1 so that a frame count that starts over cannot meet a frame number left from
    // before.
    _last_async_farmecount = -1;
}

}  // namespace NUK
