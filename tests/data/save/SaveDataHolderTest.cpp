/*
 * Drives the save holder through first starts, damaged files, failing disks and restarts, then
 * compares the record in memory, the files on disk and the logged events. A test places files in a
 * fresh folder, may install a table of system calls with failing entries, and runs the load
 * routines frame by frame until they end. Watch turns log lines into short strings, so what a load
 * did can be compared as one ordered list. That list and the write counter are shared by the whole
 * file, so they are cleared before each test and again wherever a test wants the events or writes
 * of one load alone.
 */
#include "data/save/SaveDataHolder.h"

#include <cerrno>

#include "SaveFixture.h"
#include "platform/app/EventLog.h"

namespace {

using eResult = SaveDataBase::eResult;

std::vector<std::string> g_events;
// Receives each event log line and keeps the load, save and save_broken ones; others are dropped
// so that they cannot disturb the exact list comparisons. A load gives for example "load system
// Success".
void Watch(const nlohmann::ordered_json& line) {
    const std::string event = line["event"].get<std::string>();
    if (event == "load" || event == "save") {
        g_events.push_back(event + " " + line["name"].get<std::string>() + " " +
                           line["result"].get<std::string>());
    } else if (event == "save_broken") {
        // The file it is kept as is its own name with ".broken-<n>".
        const std::string kept = line["kept_as"].get<std::string>();
        // Only the part after the last dot is kept: a name ending in ".bak.broken-1" gives
        // "broken-1", so the event reads "broken system backup broken-1". An empty kept_as means
        // the file was not moved and gives "left".
        g_events.push_back("broken " + line["name"].get<std::string>() + " " +
                           line["file"].get<std::string>() +
                           (kept.empty() ? " left" : " " + kept.substr(kept.rfind('.') + 1)));
    }
}

int g_write_calls = 0;
long FullDiskWrite(int, const void*, std::size_t) {
    // Counted before failing, so a test can tell how often a save was tried even though nothing
    // reaches the disk.
    ++g_write_calls;
    errno = ENOSPC;
    return -1;
}
// Only the write fails here. The rename stays real, so a save that went on after a failed write
// would show up as a changed file.
const hd::Files::SystemCalls kFullDisk{&FullDiskWrite, hd::Files::RealSystemCalls().fsync,
                                       hd::Files::RealSystemCalls().rename, hd::Files::RealSystemCalls().link,
                                       hd::Files::RealSystemCalls().unlink};

// A folder that cannot be written: every change fails as on a read-only mount.
long ReadOnlyWrite(int, const void*, std::size_t) {
    errno = EROFS;
    return -1;
}
int ReadOnlyRenameOrLink(const char*, const char*) {
    errno = EROFS;
    return -1;
}
// Unlink stays real, so a load that deleted the damaged file or its backup would be caught by the
// content checks afterwards.
const hd::Files::SystemCalls kReadOnly{&ReadOnlyWrite, hd::Files::RealSystemCalls().fsync,
                                       &ReadOnlyRenameOrLink, &ReadOnlyRenameOrLink,
                                       hd::Files::RealSystemCalls().unlink};

// Only the renames onto one file fail.
std::string g_unwritable;
int RenameExceptOnto(const char* from, const char* to) {
    if (g_unwritable == to) {
        errno = EIO;
        return -1;
    }
    return hd::Files::RealSystemCalls().rename(from, to);
}
const hd::Files::SystemCalls kOneUnwritable{
    hd::Files::RealSystemCalls().write, hd::Files::RealSystemCalls().fsync, &RenameExceptOnto,
    hd::Files::RealSystemCalls().link, hd::Files::RealSystemCalls().unlink};

class SaveDataHolderTest : public SaveFixture {
protected:
    void SetUp() override {
        // Comes first because it creates the empty data folder and points the paths at it.
        SaveFixture::SetUp();
        g_events.clear();
        g_write_calls = 0;
        hd::EventLog::SetWatcher(&Watch);
    }
    // Joins both loads into one routine that advances them side by side, as in the boot. RunToEnd
    // gives them 20 frames; if they need more, its assertion ends RunToEnd but not the calling
    // test.
    void LoadBoth(SaveDataHolder* holder) {
        RunToEnd(NUK::Co::Run(NUK::Co::eType::Update, holder->SystemLoad(), holder->WelcomeLoad()));
    }
    std::string SystemFile() const { return SaveDataBase::GetFilePath("system"); }
    std::string SystemBackup() const { return SaveDataBase::GetBackupPath("system"); }
    /// The file content of a progress record holding `coins`.
    static std::string Stored(int coins) {
        SystemSaveData record;
        record.setCoinNum(coins);
        return NUK::Aes::Encrypt(hd::ToText(record.ToBytes())).value();
    }
    /// The next start's progress record, with the events of its load.
    SaveDataHolder* Restart() {
        SaveDataHolder* holder = FreshHolder();
        g_events.clear();
        RunToEnd(holder->SystemLoad());
        return holder;
    }
};

TEST_F(SaveDataHolderTest, FirstStartWritesADefaultFileForEachRecord) {
    SaveDataHolder* holder = FreshHolder();
    LoadBoth(holder);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"load system FailedCausedNoData", "save system Success",
                                        "load welcome FailedCausedNoData", "save welcome Success"}));
    EXPECT_EQ(hd::ToText(holder->system_data.ToBytes()), hd::ToText(SystemSaveData{}.ToBytes()));
    // The default welcome record goes to disk only. In memory the optional stays empty, which is
    // how a player without such a record is told apart.
    EXPECT_FALSE(holder->welcom_data.has_value());
    EXPECT_EQ(StoredJson(SystemFile()), hd::ToText(SystemSaveData{}.ToBytes()));
    EXPECT_EQ(StoredJson(SaveDataBase::GetFilePath("welcome")), hd::ToText(WelcomeBackSaveData{}.ToBytes()));
    EXPECT_EQ(Files().size(), 4u);  // each file and its backup
    EXPECT_EQ(ReadText(SystemBackup()), ReadText(SystemFile()));
}

// The two loads of the boot run side by side; the system one retries its failing default save
// while the welcome one succeeds.
TEST_F(SaveDataHolderTest, EachOfTheParallelLoadsReportsItsOwnResult) {
    SaveDataHolder* holder = FreshHolder();
    // The system record's temporary file can still be written; only putting it in place fails. The
    // welcome save goes through the same table and must not be affected.
    g_unwritable = SystemFile();
    hd::Files::SetSystemCalls(&kOneUnwritable);
    LoadBoth(holder);
    hd::Files::SetSystemCalls(nullptr);
    // Counted instead of compared as a list, because the retries shift the order of the two loads'
    // events. The retries together report one failure, not one each.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "save system Failed"), 1)
        << ::testing::PrintToString(g_events);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "save welcome Success"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "save system Success"), 0);
    EXPECT_FALSE(SaveDataBase::FileExists("system"));
}

TEST_F(SaveDataHolderTest, TheBackupHoldsTheNewestRecordSoDamageCostsNothing) {
    SaveDataHolder* holder = FreshHolder();
    LoadBoth(holder);
    holder->system_data.isAgreePolicy = true;
    holder->SystemSave();
    EXPECT_EQ(ReadText(SystemBackup()), ReadText(SystemFile()));

    WriteText(SystemFile(), "damaged");
    holder = Restart();
    EXPECT_TRUE(holder->system_data.isAgreePolicy);
    // FailedCausedBroken means that the main file was unusable but the backup supplied the record.
    // With no usable backup for a damaged file the result is Failed, and with neither file present
    // it is FailedCausedNoData.
    EXPECT_EQ(g_events, (std::vector<std::string>{"load system FailedCausedBroken",
                                                  "broken system main broken-1", "save system Success"}));
}

// Whatever is missing or unreadable, the other of the pair brings the record back, the bad one is
// kept aside and reported, and both hold the record afterwards.
TEST_F(SaveDataHolderTest, EitherOfThePairRestoresTheOther) {
    // A bad or missing main file is followed by a logged save, while a bad or missing backup is
    // refilled without a save event and the load still counts as Success.
    struct Case {
        const char* what;
        const char* main;    // "good", "missing", "folder" or file content
        const char* backup;  // the same
        std::vector<std::string> events;
        const char* kept;  // the name the bad one is kept under, if any
    } cases[] = {
        {"missing file",
         "missing",
         "good",
         {"load system FailedCausedBroken", "save system Success"},
         nullptr},
        {"folder as the file",
         "folder",
         "good",
         {"load system FailedCausedBroken", "broken system main broken-1", "save system Success"},
         ".broken-1"},
        {"junk backup",
         "good",
         "junk",
         {"load system Success", "broken system backup broken-1"},
         ".bak.broken-1"},
        {"folder as the backup",
         "good",
         "folder",
         {"load system Success", "broken system backup broken-1"},
         ".bak.broken-1"},
        {"missing backup", "good", "missing", {"load system Success"}, nullptr},
    };
    for (const Case& c : cases) {
        // Emptying the folder for each case also restarts the numbering of kept files, so
        // "broken-1" is right every time.
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        auto place = [&](const std::string& file, const std::string& what) {
            if (what == "folder") {
                // The inner folder gives the directory something recognizable, so the check below
                // can prove that it was moved whole.
                std::filesystem::create_directories(file + "/inside");
            } else if (what != "missing") {
                // 60 differs from the default of 0, so a load that fell back to defaults cannot
                // pass for a restored one.
                WriteText(file, what == "good" ? Stored(60) : what);
            }
        };
        place(SystemFile(), c.main);
        place(SystemBackup(), c.backup);

        SaveDataHolder* holder = Restart();
        EXPECT_EQ(holder->system_data.coinNum(), 60) << c.what;
        EXPECT_EQ(g_events, c.events) << c.what;
        EXPECT_EQ(ReadText(SystemFile()), Stored(60)) << c.what;
        EXPECT_EQ(ReadText(SystemBackup()), Stored(60)) << c.what;
        if (c.kept) {
            const std::string kept = SystemFile() + c.kept;
            // If the main file was good, the bad one is the backup: for "junk backup" this gives
            // "junk", expected under the main file's name plus ".bak.broken-1". The std::string is
            // needed because == on two char pointers would compare addresses.
            const std::string original = std::string(c.main) == "good" ? c.backup : c.main;
            if (original == "folder") {
                EXPECT_TRUE(std::filesystem::is_directory(kept + "/inside")) << c.what;
            } else {
                EXPECT_EQ(ReadText(kept), original) << c.what;
            }
        }
        // And the session saves as usual.
        holder->system_data.setCoinNum(61);
        holder->SystemSave();
        EXPECT_TRUE(holder->isSuccess()) << c.what;
        EXPECT_EQ(ReadText(SystemBackup()), Stored(61)) << c.what;
    }
}

TEST_F(SaveDataHolderTest, AReadOnlyFolderStillGivesTheBackupsRecordAndSaysSavingFails) {
    const std::string broken = Stored(80).substr(0, 20);
    WriteText(SystemFile(), broken);
    WriteText(SystemBackup(), Stored(80));
    hd::Files::SetSystemCalls(&kReadOnly);
    SaveDataHolder* holder = Restart();
    hd::Files::SetSystemCalls(nullptr);
    EXPECT_EQ(holder->system_data.coinNum(), 80);
    // The restoring save ran after the load and failed, so its result replaces FailedCausedBroken.
    // The record in memory is good all the same.
    EXPECT_EQ(holder->resutl(), eResult::Failed);
    // front() and back() on an empty vector are undefined, so the test has to stop here if nothing
    // was logged.
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events.front(), "load system FailedCausedBroken");
    EXPECT_EQ(g_events.back(), "save system Failed");
    EXPECT_EQ(ReadText(SystemFile()), broken);
    EXPECT_EQ(ReadText(SystemBackup()), Stored(80));
}

TEST_F(SaveDataHolderTest, SavedProgressIsWhatTheNextStartLoads) {
    SaveDataHolder* holder = FreshHolder();
    LoadBoth(holder);
    holder->system_data.setCoinNum(321);
    holder->system_data.stage = 12;
    holder->SystemSave();  // written before it returns
    // The first start left no welcome record in memory, so one has to be created before it can be
    // saved.
    holder->welcom_data.emplace().out_stage = 4;
    holder->WelcomeSave();
    EXPECT_TRUE(holder->isSuccess());

    holder = FreshHolder();
    // Shows that the new holder starts from defaults, so the 321 below can only have come from the
    // file.
    EXPECT_EQ(holder->system_data.coinNum(), 0);
    LoadBoth(holder);
    EXPECT_EQ(holder->system_data.coinNum(), 321);
    EXPECT_EQ(holder->system_data.stage, 12);
    ASSERT_TRUE(holder->welcom_data.has_value());
    EXPECT_EQ(holder->welcom_data->out_stage, 4);
    EXPECT_EQ(g_events.back(), "load welcome Success");
}

TEST_F(SaveDataHolderTest, WelcomeSaveWithoutARecordReportsNoData) {
    SaveDataHolder* holder = FreshHolder();
    // Nothing was loaded, so the optional is empty. The save writes no default in its place but
    // still logs its result.
    holder->WelcomeSave();
    EXPECT_EQ(holder->resutl(), eResult::FailedCausedNoData);
    EXPECT_EQ(g_events, std::vector<std::string>{"save welcome FailedCausedNoData"});
    EXPECT_FALSE(SaveDataBase::FileExists("welcome"));
}

TEST_F(SaveDataHolderTest, BrokenFileIsKeptAsideAndTheBackupRestored) {
    SaveDataHolder* holder = FreshHolder();
    LoadBoth(holder);
    holder->system_data.setCoinNum(100);
    holder->SystemSave();
    // Two different saves show which one the backup holds: restoring 200 and not 100 proves that
    // it follows the newest save and does not lag one behind.
    holder->system_data.setCoinNum(200);
    holder->SystemSave();
    const std::string good = ReadText(SystemFile());
    const std::string truncated = good.substr(0, good.size() / 2);
    WriteText(SystemFile(), truncated);

    holder = Restart();
    EXPECT_EQ(holder->system_data.coinNum(), 200);
    EXPECT_EQ(g_events, (std::vector<std::string>{"load system FailedCausedBroken",
                                                  "broken system main broken-1", "save system Success"}));
    EXPECT_EQ(ReadText(SystemFile() + ".broken-1"), truncated);
    EXPECT_EQ(ReadText(SystemFile()), good);
    EXPECT_EQ(ReadText(SystemBackup()), good);
}

TEST_F(SaveDataHolderTest, TruncatedFileWithoutAGoodBackupFallsBackToDefaults) {
    struct Case {
        const char* what;
        bool backup_broken;
    } cases[] = {{"no backup", false}, {"broken backup", true}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        const std::string good = Stored(50);
        WriteText(SystemFile(), good.substr(0, good.size() / 2));
        if (c.backup_broken) WriteText(SystemBackup(), "junk");

        // Restart is not used here because the 999 must be in memory before the load begins.
        SaveDataHolder* holder = FreshHolder();
        holder->system_data.setCoinNum(999);  // whatever was in memory is replaced
        g_events.clear();
        RunToEnd(holder->SystemLoad());
        EXPECT_EQ(holder->system_data.coinNum(), 0) << c.what;
        std::vector<std::string> events{"load system Failed", "broken system main broken-1"};
        // The main file is set aside before the backup, and the defaults are saved only after
        // both, so the damaged contents survive under their new names.
        if (c.backup_broken) events.push_back("broken system backup broken-1");
        events.push_back("save system Success");
        EXPECT_EQ(g_events, events) << c.what;
        EXPECT_EQ(StoredJson(SystemFile()), hd::ToText(SystemSaveData{}.ToBytes())) << c.what;
        EXPECT_EQ(ReadText(SystemFile() + ".broken-1"), good.substr(0, good.size() / 2)) << c.what;
        if (c.backup_broken) {
            EXPECT_EQ(ReadText(SystemFile() + ".bak.broken-1"), "junk");
        }
    }
}

TEST_F(SaveDataHolderTest, WithoutTheCipherKeyOrADataFolderNoFileIsTouched) {
    SystemSaveData played;
    played.setCoinNum(77);
    ASSERT_EQ(played.SaveNow("system"), eResult::Success);
    // Taken up front because GetFilePath depends on the data folder, which one of the cases
    // changes.
    const std::string file = SystemFile();
    const std::string before = ReadText(file);
    // An unchanged count shows that no temporary, backup or set-aside file was added either.
    const std::size_t files = Files().size();

    struct Case {
        const char* what;
        bool no_key;
    } cases[] = {{"no cipher key", true}, {"no data folder", false}};
    for (const Case& c : cases) {
        if (c.no_key) {
            hd::Paths::SetAssetsPath((_dir / "no-assets").string());
            // A key loaded earlier would still work, so it is dropped to make the next use look in
            // the assets folder that does not exist.
            NUK::Aes::Unload();
        } else {
            hd::Paths::SetPersistentDataPath("");
        }
        SaveDataHolder* holder = FreshHolder();
        RunToEnd(holder->SystemLoad());
        // Failing to decrypt for want of a key must not count as damage, or a good file would be
        // set aside and overwritten with defaults.
        EXPECT_EQ(holder->resutl(), eResult::Failed) << c.what;
        holder->SystemSave();
        EXPECT_EQ(holder->resutl(), eResult::Failed) << c.what;
        // Both settings are restored whichever case ran, and the cipher is unloaded again so that
        // the next use reads the real assets.
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        hd::Paths::SetPersistentDataPath(_dir.string());
        NUK::Aes::Unload();
        EXPECT_EQ(ReadText(file), before) << c.what;
        EXPECT_EQ(Files().size(), files) << c.what;
    }
}

TEST_F(SaveDataHolderTest, AFullDiskKeepsTheOldFileAndForcedSavesRetry) {
    SaveDataHolder* holder = FreshHolder();
    LoadBoth(holder);
    holder->system_data.setCoinNum(10);
    holder->SystemSave();
    const std::string before = ReadText(SystemFile());

    hd::Files::SetSystemCalls(&kFullDisk);
    holder->system_data.setCoinNum(20);
    holder->SystemSave();
    EXPECT_EQ(holder->resutl(), eResult::Failed);
    EXPECT_EQ(g_write_calls, 1);  // the file itself, and no backup of what it does not hold; no retry
    EXPECT_EQ(ReadText(SystemBackup()), before);
    EXPECT_EQ(ReadText(SystemFile()), before);
    EXPECT_EQ(holder->system_data.coinNum(), 20);  // memory keeps what the player has

    // The forced save of a default file during a load is tried kForcedSaveAttempts times.
    std::filesystem::remove(SaveDataBase::GetFilePath("welcome"));
    // The backup has to go too, since the load would otherwise restore from it and never reach the
    // default save.
    std::filesystem::remove(SaveDataBase::GetBackupPath("welcome"));
    g_write_calls = 0;
    g_events.clear();
    RunToEnd(holder->WelcomeLoad());
    // Each attempt stops at its first failed write, so the number of writes equals the number of
    // attempts. The count was reset above to leave out the earlier SystemSave.
    EXPECT_EQ(g_write_calls, SaveDataHolder::kForcedSaveAttempts);
    EXPECT_EQ(g_events, (std::vector<std::string>{"load welcome FailedCausedNoData", "save welcome Failed"}));
    EXPECT_FALSE(SaveDataBase::FileExists("welcome"));
}

}  // namespace
