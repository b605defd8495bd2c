/*
 * Fills the manager's hash list from the JSON file in the streaming folder. Initialize runs
 * LoadStreamingHashList to its end and only then sets the initialised flag, which therefore tells
 * that loading was tried, not that a list was found. Reading and parsing happen in a pool job,
 * while the members change only in the routine once the job is done.
 */
#include "framework/assetbundle/AssetBundleHashManager.h"

#include "framework/assetbundle/AssetBundlePath.h"
#include "framework/assetbundle/AsyncJob.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/EventLog.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace NUK {

Routine AssetBundleHashManager::LoadStreamingHashList() {
    const std::string& folder = hd::Paths::streamingAssetsPath();
    std::string path;
    if (!folder.empty())
        path = folder + "/" + std::string(AssetBundlePath::RUNTIME_PLATFORM) + "/" + std::string(AssetBundlePath::HASH_LIST_FILENAME);
    using ListResult = hd::Result<AssetBundleHashList>;
    // The job gets its own copy of the path and no pointer to the manager, so the worker touches
    // no member.
    auto job = AsyncJob<ListResult>::Start([path] {
        if (path.empty()) return ListResult::Ok({});  // no bundle files shipped, so no list either
        auto bytes = hd::Files::ReadAll(path, 1u << 20);
        if (!bytes) return ListResult::Fail(bytes.error());
        return AssetBundleHashList::Parse(hd::ToText(bytes.value()));
    });
    co_yield job;
    if (job->result()) {
        _streaming_list = std::move(job->result()).value();
    } else {
        // Kept empty: every bundle then counts as unknown.
        hd::Log::Error("AssetBundle", "the hash list {} cannot be used ({}); it stays empty", path, job->result().error());
        hd::EventLog::Emit("error", {{"source", "hashlist"}, {"path", path}, {"message", job->result().error()}});
        _streaming_list = {};
    }
}

Routine AssetBundleHashManager::Initialize() {
    co_yield LoadStreamingHashList();
    _is_initialized = true;
}

}  // namespace NUK
