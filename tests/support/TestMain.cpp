// The main of every test program: GoogleTest with the process-wide state reset around each test,
// so a test starts from the state the game starts with, whatever the test before it set.
#include <gtest/gtest.h>

#include "platform/core/ProcessState.h"

namespace {

class ResetProcessState final : public ::testing::EmptyTestEventListener {
    // Before the fixture is built and after it is destroyed.
    void OnTestStart(const ::testing::TestInfo&) override { hd::ProcessState::ResetAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { hd::ProcessState::ResetAll(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetProcessState);
    return RUN_ALL_TESTS();
}
