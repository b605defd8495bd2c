// Saving or restoring cut off anywhere never costs more than the save in progress: the next start
// loads the last record that was completely written, or the one that was being written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "SaveFixture.h"
#include "data/save/WelcomeBackSaveData.h"

namespace {

using eResult = SaveDataBase::eResult;
const hd::Files::SystemCalls& Real() {
    return hd::Files::RealSystemCalls();
}

long g_budget = -1;  // bytes the writes may still put down before the "crash"
long CutWrite(int fd, const void* data, std::size_t size) {
    if (g_budget == 0) {
        errno = EIO;
        return -1;
    }
    if (g_budget > 0 && size > static_cast<std::size_t>(g_budget)) size = static_cast<std::size_t>(g_budget);
    if (g_budget > 0) g_budget -= static_cast<long>(size);
    return Real().write(fd, data, size);
}
bool g_fail_rename = false;
int MaybeFailingRename(const char* from, const char* to) {
    if (g_fail_rename) {
        errno = EIO;
        return -1;
    }
    return Real().rename(from, to);
}
const hd::Files::SystemCalls kCut{&CutWrite, Real().fsync, &MaybeFailingRename, Real().link, Real().unlink};

// Every call that changes the disk passes the hook first, so a test can look or stop at each step.
void (*g_before_step)() = nullptr;
long StepWrite(int fd, const void* data, std::size_t size) {
    g_before_step();
    return Real().write(fd, data, size);
}
int StepFsync(int fd) {
    g_before_step();
    return Real().fsync(fd);
}
int StepRename(const char* from, const char* to) {
    g_before_step();
    return Real().rename(from, to);
}
int StepLink(const char* from, const char* to) {
    g_before_step();
    return Real().link(from, to);
}
int StepUnlink(const char* path) {
    g_before_step();
    return Real().unlink(path);
}
const hd::Files::SystemCalls kSteps{&StepWrite, &StepFsync, &StepRename, &StepLink, &StepUnlink};
int g_steps = 0;
int g_kill_at = 0;
int g_missing_at = 0;
std::string g_file;

class SaveInterruptionTest : public SaveFixture {
protected:
    int LoadedStage() {
        SaveDataHolder* holder = FreshHolder();
        RunToEnd(holder->WelcomeLoad());
        EXPECT_TRUE(holder->welcom_data.has_value());
        return holder->welcom_data ? holder->welcom_data->in_stage : -1;
    }
    static std::string File() { return SaveDataBase::GetFilePath("welcome"); }
    static std::string Backup() { return SaveDataBase::GetBackupPath("welcome"); }
    static std::string Stored(int stage) {
        WelcomeBackSaveData record;
        record.in_stage = stage;
        return NUK::Aes::Encrypt(hd::ToText(record.ToBytes())).value();
    }
};

TEST_F(SaveInterruptionTest, ACutAtEveryByteLeavesTheLastCompleteRecord) {
    WelcomeBackSaveData record;
    // Each save writes the file, then its backup: cut through both.
    int complete = 1;
    record.in_stage = complete;
    ASSERT_EQ(record.SaveNow("welcome"), eResult::Success);
    const long per_file = static_cast<long>(ReadText(File()).size());
    hd::Files::SetSystemCalls(&kCut);
    for (long budget = 0; budget <= 2 * per_file + 2; ++budget) {
        record.in_stage = complete + 1;
        g_budget = budget;
        const eResult result = record.SaveNow("welcome");
        g_budget = -1;
        const int loaded = LoadedStage();
        if (result == eResult::Success) {
            EXPECT_EQ(loaded, record.in_stage) << "cut after " << budget << " bytes";
        } else {
            // Cut in the backup, the file already holds the new record.
            EXPECT_TRUE(loaded == complete || loaded == record.in_stage)
                << "cut after " << budget << " bytes: " << loaded;
        }
        complete = loaded;
    }
    EXPECT_GT(complete, 1);  // the larger budgets did get through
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
}

TEST_F(SaveInterruptionTest, ARestoreNeverLeavesTheFileMissing) {
    WriteText(File(), Stored(4).substr(0, 10));
    WriteText(Backup(), Stored(4));
    g_file = File();
    g_steps = 0;
    g_missing_at = 0;
    g_before_step = [] {
        ++g_steps;
        if (!g_missing_at && !hd::Files::Exists(g_file)) g_missing_at = g_steps;
    };
    hd::Files::SetSystemCalls(&kSteps);
    EXPECT_EQ(LoadedStage(), 4);
    hd::Files::SetSystemCalls(nullptr);
    EXPECT_GT(g_steps, 3);
    EXPECT_EQ(g_missing_at, 0) << "no file before step " << g_missing_at << " of " << g_steps;
    EXPECT_EQ(ReadText(File()), Stored(4));
}

// A child starts as the game does (load, restoring what needs it) and saves twice, reporting each
// completed save; it is killed just before its n-th step that changes the disk, for every n until
// it gets through. After each kill the next start loads the last reported record or the one being
// written, never the defaults, and leaves the file and its backup alike.
TEST_F(SaveInterruptionTest, AProcessKilledAtAnyStepLeavesTheLastCompleteRecord) {
    struct Case {
        const char* what;
        std::string file;    // content; "missing" or "folder" for those
        std::string backup;  // the same
    } cases[] = {
        {"both current", Stored(4), Stored(4)},
        {"backup one behind", Stored(4), Stored(3)},
        {"file broken", Stored(4).substr(0, 10), Stored(4)},
        {"file missing", "missing", Stored(4)},
        {"folder as the file", "folder", Stored(4)},
        {"backup broken", Stored(4), "junk"},
    };
    for (const Case& c : cases) {
        bool got_through = false;
        for (g_kill_at = 1; !got_through && g_kill_at < 200; ++g_kill_at) {
            std::filesystem::remove_all(_dir);
            std::filesystem::create_directories(_dir);
            for (const auto& [path, content] : {std::pair{File(), c.file}, std::pair{Backup(), c.backup}}) {
                if (content == "folder") {
                    std::filesystem::create_directories(path + "/inside");
                } else if (content != "missing") {
                    WriteText(path, content);
                }
            }
            int pipe_fds[2];
            ASSERT_EQ(::pipe(pipe_fds), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(pipe_fds[0]);
                g_steps = 0;
                g_before_step = [] {
                    if (++g_steps == g_kill_at) ::raise(SIGKILL);
                };
                hd::Files::SetSystemCalls(&kSteps);
                SaveDataHolder* holder = FreshHolder();
                NUK::Routine load = holder->WelcomeLoad();
                NUK::Co::Run(load);
                for (int i = 0; i < 20 && NUK::Co::IsRun(load); ++i) Frame();
                if (!holder->welcom_data || holder->welcom_data->in_stage != 4) ::_exit(3);
                for (int stage : {5, 6}) {
                    holder->welcom_data->in_stage = stage;
                    holder->WelcomeSave();
                    if (!holder->isSuccess()) ::_exit(4);
                    if (::write(pipe_fds[1], &stage, sizeof stage) != sizeof stage) ::_exit(5);
                }
                ::_exit(0);
            }
            ::close(pipe_fds[1]);
            int status = 0;
            ::waitpid(child, &status, 0);
            int last_reported = 4;
            for (int stage = 0; ::read(pipe_fds[0], &stage, sizeof stage) == sizeof stage;)
                last_reported = stage;
            ::close(pipe_fds[0]);
            const std::string at = std::string(c.what) + ", killed before step " + std::to_string(g_kill_at);
            got_through = WIFEXITED(status);
            if (got_through) {
                ASSERT_EQ(WEXITSTATUS(status), 0) << at;
            } else {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << at << ": " << status;
            }

            const int loaded = LoadedStage();
            EXPECT_TRUE(loaded == last_reported || loaded == last_reported + 1)
                << at << ": loaded " << loaded << ", last saved " << last_reported;
            if (got_through) {
                EXPECT_EQ(loaded, 6) << at;
            }
            EXPECT_EQ(ReadText(Backup()), ReadText(File())) << at;
            for (const std::string& name : Files())
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << at << name;
        }
        EXPECT_TRUE(got_through) << c.what;
        EXPECT_GT(g_kill_at, 10) << c.what;  // the kills reached into both saves
    }
}

}  // namespace
