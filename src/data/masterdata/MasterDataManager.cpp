/*
 * Loads the twelve tables through one asset bundle and tracks the work with two counters. LoadAll
 * holds _async_count while the bundle loads, RequestAll trades it for one _loading_count per
 * table, and isLoading(), which waitLoading() polls, is true while either is above zero.
 */
#include "data/masterdata/MasterDataManager.h"

#include <thread>

#include "data/masterdata/MasterData_BonusLevelData.h"
#include "data/masterdata/MasterData_ComebackCoinParameter.h"
#include "data/masterdata/MasterData_DailySpin.h"
#include "data/masterdata/MasterData_Gimmick.h"
#include "data/masterdata/MasterData_NpcData.h"
#include "data/masterdata/MasterData_ParameterPower.h"
#include "data/masterdata/MasterData_ParameterSpeed.h"
#include "data/masterdata/MasterData_ParameterTechnique.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/masterdata/MasterData_SkinAdsCountStep.h"
#include "data/masterdata/MasterData_SkinCoinGachaStep.h"
#include "data/masterdata/MasterData_StageData.h"
#include "framework/routine/ConditionWait.h"
#include "platform/app/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace {
// Clears the override, so LOAD_MAX_COUNT goes back to the hardware figure.
[[maybe_unused]] const bool kReset = hd::ProcessState::Add("data/masterdata/MasterDataManager", [] {
    MasterDataManager::SetProcessorCountForLoading(std::nullopt);
});
}  // namespace

int MasterDataManager::LOAD_MAX_COUNT() {
    // One thread is left out: 8 gives 7. hardware_concurrency() may return 0, which gives -1 and
    // is raised to 1.
    static const int count = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    // The override is read on each call, while the hardware figure is worked out once.
    return s_processors ? std::max(1, *s_processors - 1) : count;
}

void MasterDataManager::SetProcessorCountForLoading(std::optional<int> processors) { s_processors = processors; }

NUK::Routine MasterDataManager::waitLoading() {
    // A null self makes the condition false, which ends the wait.
    return NUK::ConditionWait::Make([self = hd::Ref<MasterDataManager>(this)] {
        const MasterDataManager* m = self.get();
        return m != nullptr && m->isLoading();
    });
}

void MasterDataManager::RequestAll(const Loader& loader) {
    // The bundle is ready and the first table pending: one step, so isLoading never blinks off.
    ++_loading_count;
    --_async_count;
    Read<MasterData_DailySpin>(loader, std::string(MasterData_DailySpin::kAssetName), false);
    auto request = [&]<class T>() {
        // Counted before Read runs, so the table is already pending when its read starts.
        ++_loading_count;
        Read<T>(loader, std::string(T::kAssetName), false);
    };
    request.operator()<MasterData_Skin>();
    request.operator()<MasterData_SkinAdsCountStep>();
    request.operator()<MasterData_SkinCoinGachaStep>();
    request.operator()<MasterData_Gimmick>();
    request.operator()<MasterData_ComebackCoinParameter>();
    request.operator()<MasterData_ParameterSpeed>();
    request.operator()<MasterData_ParameterPower>();
    request.operator()<MasterData_ParameterTechnique>();
    request.operator()<MasterData_StageData>();
    request.operator()<MasterData_BonusLevelData>();
    request.operator()<MasterData_NpcData>();
}

NUK::Routine MasterDataManager::LoadAll() {
    // From here Get() returns null for a table until it is stored again; pointers handed out
    // earlier keep their old tables alive.
    _master_data_list.clear();
    ++_async_count;
    auto loader = NUK::AssetBundleLoader::Create(std::string(RESOURCES_PATH));
    co_yield loader;
    RequestAll(loader);
    while (isLoading()) co_yield nullptr;
    // The reads were handed this loader, so it is disposed only after they have finished.
    loader->Dispose();
    hd::Resources::CollectMemory();
    hd::EventLog::Emit("masterdata", {{"tables", _master_data_list.size()}});
}

// Only reports; the table map and the counters are left alone.
void MasterDataManager::ReportFailure(std::string_view file_name, std::string_view why) {
    hd::Log::Error("MasterData", "table {} cannot be used ({}); it stays empty", file_name, why);
    hd::EventLog::Emit("error", {{"source", "masterdata"}, {"table", file_name}, {"message", why}});
}
