// Saving cut off anywhere never costs more than the save in progress: the next start loads the
// last record that was completely written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "SaveFixture.h"
#include "data/save/WelcomeBackSaveData.h"

namespace {

using eResult = SaveDataBase::eResult;

long g_budget = -1;  // bytes the writes may still put down before the "crash"
long CutWrite(int fd, const void* data, std::size_t size) {
    if (g_budget == 0) {
        errno = EIO;
        return -1;
    }
    if (g_budget > 0 && size > static_cast<std::size_t>(g_budget)) size = static_cast<std::size_t>(g_budget);
    if (g_budget > 0) g_budget -= static_cast<long>(size);
    return hd::Files::RealSystemCalls().write(fd, data, size);
}
bool g_fail_rename = false;
int MaybeFailingRename(const char* from, const char* to) {
    if (g_fail_rename) {
        errno = EIO;
        return -1;
    }
    return hd::Files::RealSystemCalls().rename(from, to);
}
const hd::Files::SystemCalls kCut{&CutWrite, hd::Files::RealSystemCalls().fsync, &MaybeFailingRename,
                                  hd::Files::RealSystemCalls().link, hd::Files::RealSystemCalls().unlink};

class SaveInterruptionTest : public SaveFixture {
protected:
    int LoadedStage() {
        SaveDataHolder* holder = FreshHolder();
        RunToEnd(holder->WelcomeLoad());
        EXPECT_TRUE(holder->welcom_data.has_value());
        return holder->welcom_data ? holder->welcom_data->in_stage : -1;
    }
};

TEST_F(SaveInterruptionTest, ACutAtEveryByteLeavesTheLastCompleteRecord) {
    WelcomeBackSaveData record;
    // Each save writes the backup of the previous file, then the file: cut through both.
    int complete = 1;
    record.in_stage = complete;
    ASSERT_EQ(record.SaveNow("welcome"), eResult::Success);
    const long per_file = static_cast<long>(ReadText(SaveDataBase::GetFilePath("welcome")).size());
    hd::Files::SetSystemCalls(&kCut);
    for (long budget = 0; budget <= 2 * per_file + 2; ++budget) {
        record.in_stage = complete + 1;
        g_budget = budget;
        const eResult result = record.SaveNow("welcome");
        g_budget = -1;
        if (result == eResult::Success) complete = record.in_stage;
        EXPECT_EQ(LoadedStage(), complete) << "cut after " << budget << " bytes";
    }
    EXPECT_GT(complete, 1);  // the larger budgets did get through
    hd::Files::SetSystemCalls(nullptr);
}

TEST_F(SaveInterruptionTest, AFailedRenameLeavesTheLastCompleteRecord) {
    WelcomeBackSaveData record;
    record.in_stage = 1;
    ASSERT_EQ(record.SaveNow("welcome"), eResult::Success);
    hd::Files::SetSystemCalls(&kCut);
    g_fail_rename = true;
    record.in_stage = 2;
    EXPECT_EQ(record.SaveNow("welcome"), eResult::Failed);
    g_fail_rename = false;
    EXPECT_EQ(LoadedStage(), 1);
    hd::Files::SetSystemCalls(nullptr);
}

// A child saves record after record and reports each completed save; killed at a random moment,
// it leaves the last reported record or the one it was writing when it completed its rename.
TEST_F(SaveInterruptionTest, AKilledProcessLeavesTheLastCompleteRecord) {
    for (int round = 0; round < 12; ++round) {
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            WelcomeBackSaveData record;
            for (int stage = 1;; ++stage) {
                record.in_stage = stage;
                if (record.SaveNow("welcome") != eResult::Success) ::_exit(3);
                if (::write(pipe_fds[1], &stage, sizeof stage) != sizeof stage) ::_exit(4);
            }
        }
        ::close(pipe_fds[1]);
        int last_reported = 0;
        // Let a few saves through, then kill at an offset that varies from round to round.
        while (last_reported < 3 + round) {
            int stage = 0;
            ASSERT_EQ(::read(pipe_fds[0], &stage, sizeof stage), static_cast<ssize_t>(sizeof stage));
            last_reported = stage;
        }
        ::usleep(static_cast<useconds_t>(37 * round % 200));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;
        for (int stage = 0; ::read(pipe_fds[0], &stage, sizeof stage) == sizeof stage;) last_reported = stage;
        ::close(pipe_fds[0]);

        const int loaded = LoadedStage();
        EXPECT_GE(loaded, last_reported) << "round " << round;
        EXPECT_LE(loaded, last_reported + 1) << "round " << round;
        // The load cleaned up the temporary file the killed save may have left.
        for (const std::string& name : Files()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
}

}  // namespace
