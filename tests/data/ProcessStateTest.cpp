// The process-wide reset reaches every piece of state the data layer keeps.
#include <gtest/gtest.h>

#include <vector>

#include "ProcessStateCheck.h"
#include "data/save/SaveDataBase.h"
#include "data/save/SystemSaveData.h"

namespace {

using eResult = SaveDataBase::eResult;

std::vector<StatePiece> Pieces() {
    return {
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
