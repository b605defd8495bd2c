#include "data/masterdata/MasterDataManager.h"

#include <algorithm>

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
#include "framework/assetbundle/ThreadPool.h"
#include "framework/routine/ConditionWait.h"
#include "platform/app/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/ScopeExit.h"
#include "platform/jobs/WorkerThreads.h"

int MasterDataManager::LOAD_MAX_COUNT() {
    // Where a read completes at its first look (headless runs, tests) reads never overlap; one at a
    // time, in request order, keeps such a run the same on any machine and with any thread count.
    if (NUK::ThreadPool::blocksForCompletion()) return 1;
    return std::max(1, hd::WorkerThreads::count() - 1);
}

NUK::Routine MasterDataManager::waitLoading() {
    return NUK::ConditionWait::Make([self = hd::Ref<MasterDataManager>(this)] {
        const MasterDataManager* m = self.get();
        return m != nullptr && m->isLoading();
    });
}

void MasterDataManager::RequestAll(const Loader& loader) {
    // Each read counts itself as loading from its first step, which runs inside Read.
    auto request = [&]<class T>() { Read<T>(loader, std::string(T::kAssetName), false); };
    request.operator()<MasterData_DailySpin>();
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
    _master_data_list.clear();
    auto opening = hd::HoldCount(this, _async_count);
    auto loader = NUK::AssetBundleLoader::Create(std::string(RESOURCES_PATH));
    co_yield loader->waitReady();
    opening.Run();  // in the step that starts the reads, so isLoading never blinks off
    RequestAll(loader);
    while (isLoading()) co_yield nullptr;
    loader->Dispose();
    hd::Resources::CollectMemory();
    hd::EventLog::Emit("masterdata", {{"tables", _master_data_list.size()}});
}

void MasterDataManager::ReportFailure(std::string_view file_name, std::string_view why) {
    hd::Log::Error("MasterData", "table {} cannot be used ({}); it stays empty", file_name, why);
    hd::EventLog::Emit("error", {{"source", "masterdata"}, {"table", file_name}, {"message", why}});
}
