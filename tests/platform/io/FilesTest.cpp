/*
 * Runs hd::Files on a real temporary directory while its system calls go through replacements that
 * can shorten or fail them on demand. The fixture empties the directory, clears the faults and
 * installs the replacements; a test then sets the globals, calls hd::Files, and checks both the
 * result and what is left on disk. Calls with no fault planned go on to the real ones. The plan
 * has to be global because the replacements are plain functions that carry no state of their own.
 */
#include "platform/io/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Fault plan for the replaced system calls: how writes are cut and which call fails.
struct Faults {
    long budget = -1;         // bytes the writes may still put down; -1 = unlimited
    // 0 turns this off. A value of 1 would interrupt every call, and a caller that retries on
    // EINTR would never finish.
    int interrupt_every = 0;  // every n-th write call reports EINTR first
    long max_chunk = 0;       // short writes: at most this many bytes a call
    bool fail_fsync = false;
    bool fail_rename = false;
    // Counts interrupted and failed calls too, since the count decides which call is interrupted
    // next.
    int write_calls = 0;
};
Faults g_faults;

// An interrupted call spends no budget, and the chunk limit is applied before the budget so that
// only bytes passed on are charged. With a budget of 4 and chunks of 3, a 26-byte write puts down
// 3 bytes, then 1, then fails with ENOSPC.
long FaultyWrite(int fd, const void* data, std::size_t size) {
    ++g_faults.write_calls;
    if (g_faults.interrupt_every && g_faults.write_calls % g_faults.interrupt_every == 0) {
        errno = EINTR;
        return -1;
    }
    if (g_faults.max_chunk && size > static_cast<std::size_t>(g_faults.max_chunk)) size = g_faults.max_chunk;
    if (g_faults.budget >= 0) {
        // A spent budget must fail here: cutting the size to 0 instead would return 0 with no
        // error, and a caller looping until all is written might never stop.
        if (g_faults.budget == 0) {
            errno = ENOSPC;
            return -1;
        }
        if (size > static_cast<std::size_t>(g_faults.budget)) size = g_faults.budget;
        g_faults.budget -= static_cast<long>(size);
    }
    return hd::Files::RealSystemCalls().write(fd, data, size);
}
int FaultyFsync(int fd) {
    if (g_faults.fail_fsync) {
        errno = EIO;
        return -1;
    }
    return hd::Files::RealSystemCalls().fsync(fd);
}
int FaultyRename(const char* from, const char* to) {
    if (g_faults.fail_rename) {
        // The error a real rename gives when the two paths are on different file systems.
        errno = EXDEV;
        return -1;
    }
    return hd::Files::RealSystemCalls().rename(from, to);
}
bool g_no_links = false;  // a file system without hard links
int MaybeMissingLink(const char* from, const char* to) {
    if (g_no_links) {
        // Linux reports EPERM from link when the file system has no hard links.
        errno = EPERM;
        return -1;
    }
    return hd::Files::RealSystemCalls().link(from, to);
}
// Entries go by position, so they must keep the order of the members of SystemCalls. Unlink stays
// real, so a temporary can still be removed after a planned fault.
const hd::Files::SystemCalls kFaulty{&FaultyWrite, &FaultyFsync, &FaultyRename, &MaybeMissingLink,
                                     hd::Files::RealSystemCalls().unlink};

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's directories. The remove_all below clears what an aborted run with the same id
        // may have left.
        _dir = fs::temp_directory_path() / ("files_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        g_faults = {};
        g_no_links = false;
        hd::Files::SetSystemCalls(&kFaulty);
    }
    void TearDown() override { fs::remove_all(_dir); }
    std::string Path(const std::string& name) const { return (_dir / name).string(); }
    // A failed read comes back as its reason in angle brackets, so a comparison shows the cause
    // instead of mistaking the file for an empty one.
    std::string Read(const std::string& path) const {
        auto r = hd::Files::ReadAll(path);
        return r ? hd::ToText(r.value()) : "<" + r.error() + ">";
    }
    // Counts direct entries only, whatever their names, so a forgotten temporary shows up as one
    // too many.
    std::size_t EntriesIn(const fs::path& dir) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path _dir;
};

TEST_F(FilesTest, ShortAndInterruptedWritesStillWriteEverything) {
    // The fixture creates neither sub nor folder, so WriteAtomic has to make them in the first
    // round.
    const std::string path = Path("sub/folder/record.dat");
    const std::string text(5000, 'x');
    struct Case {
        long max_chunk;
        int interrupt_every;
    } cases[] = {{0, 0}, {1, 0}, {7, 3}, {4096, 2}};
    // If the text is offered whole, the last case writes 4096 bytes, is interrupted, and then
    // writes the remaining 904. The case with chunks of 1 needs 5000 calls.
    for (const Case& c : cases) {
        g_faults = {};
        g_faults.max_chunk = c.max_chunk;
        g_faults.interrupt_every = c.interrupt_every;
        ASSERT_TRUE(hd::Files::WriteAtomic(path, hd::AsBytes(text)));
        EXPECT_EQ(Read(path), text) << c.max_chunk << "/" << c.interrupt_every;
        EXPECT_EQ(EntriesIn(_dir / "sub/folder"), 1u);  // no temporary left
    }
}

TEST_F(FilesTest, AFailureAtAnyByteLeavesTheOldFileWhole) {
    const std::string path = Path("record.dat");
    ASSERT_TRUE(hd::Files::WriteAtomic(path, hd::AsBytes("old content")));
    const std::string next = "the new and longer content";
    // The new text has 26 bytes, so budgets 0 to 25 fail and 26 succeeds. That last round also
    // shows that no further write follows the final byte, as it would meet a spent budget.
    for (long budget = 0; budget <= static_cast<long>(next.size()); ++budget) {
        g_faults = {};
        g_faults.budget = budget;
        g_faults.max_chunk = 3;
        auto r = hd::Files::WriteAtomic(path, hd::AsBytes(next));
        if (budget < static_cast<long>(next.size())) {
            EXPECT_FALSE(r) << "budget " << budget;
            // The reason must come from the ENOSPC of the write, so cleaning up the temporary may
            // not replace errno before the message is made.
            EXPECT_NE(r.error().find("No space"), std::string::npos) << r.error();
            EXPECT_EQ(Read(path), "old content") << "budget " << budget;
        } else {
            EXPECT_TRUE(r) << r.error();
            EXPECT_EQ(Read(path), next);
        }
        EXPECT_EQ(EntriesIn(_dir), 1u) << "budget " << budget;
    }
}

TEST_F(FilesTest, FailedSyncRenameOrCheckKeepTheOldFile) {
    const std::string path = Path("record.dat");
    ASSERT_TRUE(hd::Files::WriteAtomic(path, hd::AsBytes("old")));
    struct Case {
        const char* what;
        bool fail_fsync;
        bool fail_rename;
        bool reject;
    } cases[] = {
        {"fsync", true, false, false}, {"rename", false, true, false}, {"check", false, false, true}};
    for (const Case& c : cases) {
        g_faults = {};
        g_faults.fail_fsync = c.fail_fsync;
        g_faults.fail_rename = c.fail_rename;
        // An empty string accepts the written bytes and any other text refuses them. It has to run
        // before the rename, or a refusal would come too late to keep the old file.
        hd::Files::Check check = [&](hd::ByteSpan written) {
            EXPECT_EQ(hd::ToText(written), "new");  // the check sees what is on disk
            return c.reject ? std::string("rejected") : std::string();
        };
        auto r = hd::Files::WriteAtomic(path, hd::AsBytes("new"), check);
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(Read(path), "old") << c.what;
        EXPECT_EQ(EntriesIn(_dir), 1u) << c.what;
    }
}

TEST_F(FilesTest, MoveAsideNeverOverwritesAndReadAllHonoursItsLimit) {
    const std::string path = Path("record.dat");
    std::vector<std::string> names;
    // Each round uses the same path and the same label, so MoveAside has to find a fresh name
    // every time.
    for (const char* text : {"first", "second", "third"}) {
        ASSERT_TRUE(hd::Files::WriteAtomic(path, hd::AsBytes(text)));
        auto aside = hd::Files::MoveAside(path, "broken");
        ASSERT_TRUE(aside) << aside.error();
        EXPECT_FALSE(hd::Files::Exists(path));
        EXPECT_EQ(Read(aside.value()), text);
        names.push_back(aside.value());
    }
    // Read again after two more moves, to show that neither landed on the first name.
    EXPECT_EQ(Read(names[0]), "first");
    EXPECT_NE(names[0], names[1]);
    EXPECT_FALSE(hd::Files::MoveAside(Path("missing.dat"), "broken"));

    // "second" has 6 bytes: a limit below that refuses the file rather than cutting it, and a
    // limit equal to the size still passes.
    EXPECT_FALSE(hd::Files::ReadAll(names[1], 3));
    EXPECT_TRUE(hd::Files::ReadAll(names[1], 6));
    EXPECT_FALSE(hd::Files::ReadAll(Path("missing.dat")));
}

TEST_F(FilesTest, KeepAsideLeavesTheFileAndKeepsEachContentOnce) {
    const std::string path = Path("record.dat");
    // The results must be the same whether link works or fails with EPERM. The directory is
    // emptied in between so that names kept in the first round cannot affect the second.
    for (bool no_links : {false, true}) {
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        g_no_links = no_links;
        ASSERT_TRUE(hd::Files::WriteAtomic(path, hd::AsBytes("first")));
        auto kept = hd::Files::KeepAside(path, "broken");
        ASSERT_TRUE(kept) << kept.error();
        EXPECT_EQ(Read(path), "first") << no_links;
        EXPECT_EQ(Read(kept.value()), "first") << no_links;
        // Kept again (a retry), it is not copied twice.
        EXPECT_EQ(hd::Files::KeepAside(path, "broken").value(), kept.value()) << no_links;
        // Replacing the file leaves the kept one as it was.
        ASSERT_TRUE(hd::Files::WriteAtomic(path, hd::AsBytes("second")));
        // If the kept name is a hard link, it shares its data with the original, so this holds
        // only while WriteAtomic puts a new file in place instead of writing into the old one.
        EXPECT_EQ(Read(kept.value()), "first") << no_links;
        auto next = hd::Files::KeepAside(path, "broken");
        ASSERT_TRUE(next) << next.error();
        EXPECT_NE(next.value(), kept.value()) << no_links;
        EXPECT_EQ(Read(next.value()), "second") << no_links;
        EXPECT_FALSE(hd::Files::KeepAside(Path("missing.dat"), "broken")) << no_links;
    }
}

TEST_F(FilesTest, AFolderOrADanglingLinkTakesTheNameButIsNoFile) {
    fs::create_directories(_dir / "folder" / "inside");
    fs::create_symlink(_dir / "nowhere", _dir / "dangling");
    ASSERT_TRUE(hd::Files::WriteAtomic(Path("file"), hd::AsBytes("x")));
    using E = hd::Files::eEntry;
    EXPECT_EQ(hd::Files::Entry(Path("file")), E::File);
    EXPECT_EQ(hd::Files::Entry(Path("folder")), E::Other);
    // Entry must look at the link itself: followed, it leads nowhere and the name would seem free.
    EXPECT_EQ(hd::Files::Entry(Path("dangling")), E::Other);
    EXPECT_EQ(hd::Files::Entry(Path("missing")), E::None);
    // A path below a regular file fails with ENOTDIR rather than ENOENT, and that also has to
    // count as nothing there.
    EXPECT_EQ(hd::Files::Entry(Path("file/below")), E::None);
    EXPECT_FALSE(hd::Files::Exists(Path("folder")));
    // A folder moves aside whole.
    auto aside = hd::Files::MoveAside(Path("folder"), "broken");
    ASSERT_TRUE(aside) << aside.error();
    EXPECT_EQ(hd::Files::Entry(Path("folder")), E::None);
    EXPECT_TRUE(fs::is_directory(fs::path(aside.value()) / "inside"));
}

TEST_F(FilesTest, StaleTemporariesOfOneFileAreRemoved) {
    const std::string path = Path("record.dat");
    ASSERT_TRUE(hd::Files::WriteAtomic(path, hd::AsBytes("kept")));
    for (const char* name :
         {"record.dat.tmp-a1B2c3", "record.dat.tmp-zzzzzz", "other.dat.tmp-a1B2c3", "record.dat.bak"}) {
        ASSERT_TRUE(hd::Files::WriteAtomic(Path(name), hd::AsBytes("x")));
    }
    // Both the file's full name and the ".tmp-" part must match: the temporary of other.dat and
    // the .bak file stay, and so does record.dat itself.
    hd::Files::RemoveStaleTemporaries(path);
    EXPECT_TRUE(hd::Files::Exists(path));
    EXPECT_FALSE(hd::Files::Exists(Path("record.dat.tmp-a1B2c3")));
    EXPECT_FALSE(hd::Files::Exists(Path("record.dat.tmp-zzzzzz")));
    EXPECT_TRUE(hd::Files::Exists(Path("other.dat.tmp-a1B2c3")));
    EXPECT_TRUE(hd::Files::Exists(Path("record.dat.bak")));
}

}  // namespace
