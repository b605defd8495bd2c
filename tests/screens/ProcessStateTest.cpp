// The process-wide reset reaches every piece of state the between-level screens keep.
#include <gtest/gtest.h>

#include "ProcessStateCheck.h"
#include "screens/ScreenSeams.h"

namespace {

// The check is given a path prefix and, for each piece, a name, a function that changes its state
// and one that tells whether it is back at its start.
TEST(ScreensStateTest, ResetAllReturnsEveryScreensPieceToItsStartUpValue) {
    ExpectResetReachesEveryPiece("screens/", {{"screens/ScreenSeams",
                                               [] {
                                                   // Each hook gets a real callable, so a reset that
                                                   // skips one leaves it set.
                                                   ScreenSeams::InGameStart() = [] { return NUK::Routine{}; };
                                                   ScreenSeams::SpawnBoost() = [] {};
                                                   ScreenSeams::SpinMagnification() = [] { return 2; };
                                                   ScreenSeams::Quit() = [] {};
                                               },
                                               [] {
                                                   // A hook counts as reset only when it is empty. A
                                                   // new hook needs a line in both functions, or its
                                                   // reset goes untested.
                                                   return !ScreenSeams::InGameStart() &&
                                                          !ScreenSeams::SpawnBoost() &&
                                                          !ScreenSeams::SpinMagnification() &&
                                                          !ScreenSeams::Quit();
                                               }}});
}

}  // namespace
