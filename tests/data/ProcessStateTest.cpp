// The process-wide reset reaches every piece of state the data layer keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "ProcessStateCheck.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataBase.h"
#include "data/save/SystemSaveData.h"

namespace {

using eResult = SaveDataBase::eResult;

int HardwareLoadCount() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
}

std::vector<StatePiece> Pieces() {
    return {
        {"data/masterdata/MasterDataManager", [] { MasterDataManager::SetProcessorCountForLoading(1000); },
         [] { return MasterDataManager::LOAD_MAX_COUNT() == HardwareLoadCount(); }},
        {"data/save/SaveDataBase",
         [] {
             SystemSaveData record;  // no data folder: nothing to read
             EXPECT_EQ(SaveDataBase::LoadNow("process_state_test", record), eResult::FailedCausedNoData);
         },
         [] { return SaveDataBase::result() == eResult::Success && !SaveDataBase::isOnSave(); }},
    };
}

TEST(DataStateTest, ResetAllReturnsEveryDataPieceToItsStartUpValue) {
    ExpectResetReachesEveryPiece("data/", Pieces());
}

}  // namespace
