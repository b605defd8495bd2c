// The process-wide reset reaches every piece of state the gimmick layer keeps.
#include <gtest/gtest.h>

#include "ProcessStateCheck.h"
#include "level/gimmick/GimmickManager.h"

namespace {

using Pool = NUK::ListStack<hd::Ref<Gimmick_Base>>;

TEST(GimmickStateTest, ResetAllReturnsEveryGimmickPieceToItsStartUpValue) {
    ExpectResetReachesEveryPiece("level/gimmick/",
                                 {{"level/gimmick/GimmickList", [] { Pool::Release(Pool::Get()); },
                                   [] { return Pool::listCount() == 0 && Pool::inactiveListCount() == 0; }}});
}

}  // namespace
